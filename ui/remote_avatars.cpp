#include "remote_avatars.h"

#include <string>

#include "client/log_line.h"
#include "game_form.h"
#include "protocol/roster.h"
#include "status_title.h"

namespace ui {
void WindowRoster::LogLine(std::u16string_view line) { client::LogLine(line); }

void WindowRoster::RefreshStatusTitle() { ui::RefreshStatusTitle(form_); }

bool WindowRoster::AvatarExists(std::u16string_view player) { return FindAvatar(form_, player) != nullptr; }

bool WindowRoster::CreateAvatar(std::u16string_view player) {
  std::u16string name = u"Player_";
  name += player;
  if (name.size() > kMaxComponentName || !platform::IsValidComponentName(name)) return false;
  auto& avatar = form_.Create<platform::Shape>(&form_);
  avatar.SetName(std::move(name));
  // Hidden, so the platform never paints it: what is seen of it is what the frame step draws.
  avatar.SetVisible(false);
  return true;
}

void WindowRoster::DestroyAvatar(std::u16string_view player) {
  if (platform::Shape* avatar = FindAvatar(form_, player)) form_.Destroy(*avatar);
}

void ForgetRemotePlayers(GameWindow& form) {
  WindowRoster roster(form);
  protocol::RemoveEveryRemotePlayer(form.state.roster, roster);
}

}  // namespace ui
