#pragma once

#include <cstddef>
#include <string_view>

#include "client/client_state.h"
#include "client/log.h"
#include "platform/core/window.h"
#include "protocol/client_hooks.h"

namespace ui {

// The roster's view of the game window: remote avatars are hidden shapes the window owns,
// named "Player_" + the player's name.
class WindowRoster final : public protocol::RosterHooks {
 public:
  WindowRoster(platform::Window& window, const client::ClientState& state, client::Log& log)
      : window_(window), state_(state), log_(log) {}

  void LogLine(std::u16string_view line) override;
  void RefreshStatusTitle() override;
  bool AvatarExists(std::u16string_view player) override;
  bool CreateAvatar(std::u16string_view player) override;
  void DestroyAvatar(std::u16string_view player) override;

 private:
  platform::Window& window_;
  const client::ClientState& state_;
  client::Log& log_;
};

// Component names are identifiers, kept to 255 characters.
inline constexpr std::size_t kMaxComponentName = 255;

}  // namespace ui
