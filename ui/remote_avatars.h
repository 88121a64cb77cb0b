#pragma once

#include <cstddef>
#include <string_view>

#include "protocol/client_hooks.h"

namespace ui {
class GameWindow;

// The roster's view of the game window: remote avatars are hidden shapes the window owns,
// named "Player_" + the player's name.
class WindowRoster final : public protocol::RosterHooks {
 public:
  explicit WindowRoster(GameWindow& form) : form_(form) {}

  void LogLine(std::u16string_view line) override;
  void RefreshStatusTitle() override;
  bool AvatarExists(std::u16string_view player) override;
  bool CreateAvatar(std::u16string_view player) override;
  void DestroyAvatar(std::u16string_view player) override;

 private:
  GameWindow& form_;
};

// Every remote player goes, avatars and entries, each logged as a removal.
void ForgetRemotePlayers(GameWindow& form);

// Component names are identifiers, kept to 255 characters.
inline constexpr std::size_t kMaxComponentName = 255;

}  // namespace ui
