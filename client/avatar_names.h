#pragma once

#include <string>
#include <string_view>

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

}  // namespace client
