#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "protocol/roster.h"

namespace platform {
class Shape;
class Window;
}  // namespace platform

namespace client {

// A remote player's avatar is a shape of the game window named "Player_" + the player's name.
// Component names ignore the case of A-Z, so "abc" and "ABC" would share one avatar.
std::u16string AvatarComponentName(std::u16string_view player);

// The avatar of `player` among the window's components, or null.
platform::Shape* FindAvatar(const platform::Window& window, std::u16string_view player);

// The avatar of the roster's player i, or null: found through the handle kept with the player
// while the window's names stay as they were, else by name, keeping the new handle.
platform::Shape* FindAvatar(const platform::Window& window, protocol::Roster& roster, std::size_t i);

}  // namespace client
