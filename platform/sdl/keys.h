#pragma once

#include <cstdint>

#include <SDL_keyboard.h>

namespace platform {

// The Windows virtual-key code of an SDL key, or 0 for a key the client has no code for.
// Letters, digits and punctuation follow the keyboard layout, as on Windows; every other key
// is known by its place on the keyboard.
std::uint16_t VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode);

}  // namespace platform
