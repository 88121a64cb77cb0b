#include "avatar_names.h"

#include "platform/core/control.h"
#include "platform/core/window.h"

namespace client {

namespace {
constexpr std::u16string_view kAvatarPrefix = u"Player_";
}  // namespace

std::u16string AvatarComponentName(std::u16string_view player) {
  std::u16string name(kAvatarPrefix);
  name += player;
  return name;
}

platform::Shape* FindAvatar(const platform::Window& window, std::u16string_view player) {
  // Runs for every remote avatar in every frame: build the key in a buffer that keeps its room.
  thread_local std::u16string key;
  key.assign(kAvatarPrefix);
  key.append(player);
  return dynamic_cast<platform::Shape*>(window.FindComponent(key));
}

platform::Shape* FindAvatar(const platform::Window& window, protocol::Roster& roster, std::size_t i) {
  const protocol::RemotePlayer& player = roster.Players()[i];
  const std::uint64_t generation = window.NamesGeneration();
  if (player.avatar.avatar != nullptr && player.avatar.generation == generation) {
    return static_cast<platform::Shape*>(player.avatar.avatar);
  }
  platform::Shape* found = FindAvatar(window, player.name);
  // A player without an avatar is looked up again next time: one may be made for it.
  if (found != nullptr) roster.SetAvatarHandle(i, {found, generation});
  return found;
}

}  // namespace client
