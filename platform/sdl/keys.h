#pragma once

#include <cstdint>

#include <SDL_keyboard.h>

namespace platform {

// The Windows virtual-key code of an SDL key, or 0 for a key the client has no code for.
// Letters, digits and punctuation follow the keyboard layout, as on Windows; every other key
// is known by its place on the keyboard.
std::uint16_t VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode);

// The key's place (platform/core/virtual_keys.h): the code a US keyboard gives the key at that
// place, whatever the layout; 0 for a place the client has no code for.
std::uint16_t KeyPlaceFromSdl(SDL_Scancode scancode);

}  // namespace platform
