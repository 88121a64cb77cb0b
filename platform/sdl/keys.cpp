/*
 * Turns SDL keys into Windows virtual-key codes, by the character a key types or by its place on
 * the keyboard. The scancode decides first whether the character counts at all; where it does but
 * has no code here, the place answers instead. The functions keep no state, and 0 means no code
 * throughout.
 */
#include "platform/sdl/keys.h"

#include "platform/core/virtual_keys.h"

namespace platform {
namespace {

// SDL names letter keys by their lowercase character while the codes are uppercase ASCII: 'c'
// gives 'A' + 2, which is 'C'. Digits have the same value in both. Any character not listed, such
// as '&' or a Cyrillic letter, gives 0, which sends the caller to the key's place.
std::uint16_t FromCharacter(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint16_t>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::uint16_t>(key);
  switch (key) {
    case SDLK_SEMICOLON: return kVkOem1;
    case SDLK_EQUALS: return kVkOemPlus;
    case SDLK_COMMA: return kVkOemComma;
    case SDLK_MINUS: return kVkOemMinus;
    case SDLK_PERIOD: return kVkOemPeriod;
    case SDLK_SLASH: return kVkOem2;
    case SDLK_BACKQUOTE: return kVkOem3;
    case SDLK_LEFTBRACKET: return kVkOem4;
    case SDLK_BACKSLASH: return kVkOem5;
    case SDLK_RIGHTBRACKET: return kVkOem6;
    case SDLK_QUOTE: return kVkOem7;
    case SDLK_LESS: return kVkOem102;
    default: return 0;
  }
}

// Relies on the order of SDL's scancodes: A to Z, then 1 to 9, then 0, so the first range holds
// all letters and digits. Return, Escape, Backspace, Tab and Space lie between the two ranges and
// stay out, as does the keypad.
bool IsCharacterKeyPlace(SDL_Scancode scancode) {
  return (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_0) ||
         (scancode >= SDL_SCANCODE_MINUS && scancode <= SDL_SCANCODE_SLASH) || scancode == SDL_SCANCODE_NONUSBACKSLASH;
}

}  // namespace

// SDL's scancodes name the places of a US keyboard. Keys that type no character have their
// code from here too, and so do the character keys of layouts whose characters are not ASCII
// (Cyrillic, Greek, ...), where Windows still gives the key's US code.
std::uint16_t KeyPlaceFromSdl(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return static_cast<std::uint16_t>('A' + (scancode - SDL_SCANCODE_A));
  }
  // SDL puts 0 after 9, while ASCII has '0' before '1', so 0 cannot join this run and has its own
  // case below.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return static_cast<std::uint16_t>('1' + (scancode - SDL_SCANCODE_1));
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return static_cast<std::uint16_t>(kVkF1 + (scancode - SDL_SCANCODE_F1));
  }
  // SDL numbers F13 to F24 apart from F1 to F12, hence a second range; F24 gives 0x7C + 11 = 0x87.
  if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) {
    return static_cast<std::uint16_t>(0x7C + (scancode - SDL_SCANCODE_F13));
  }
  // Num Lock plays no part: keypad 7 gives 0x61 + 6 = 0x67 either way. Keypad 0 follows 9 in SDL
  // but has the code below 1, so it too is a separate case.
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
    return static_cast<std::uint16_t>(0x61 + (scancode - SDL_SCANCODE_KP_1));
  }
  switch (scancode) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_BACKSPACE: return kVkBackspace;
    case SDL_SCANCODE_TAB: return kVkTab;
    case SDL_SCANCODE_RETURN: return kVkReturn;
    case SDL_SCANCODE_KP_ENTER: return kVkReturn;
    // Left and right Shift, Ctrl and Alt share one code each, so the result does not tell which
    // side was pressed.
    case SDL_SCANCODE_LSHIFT: return kVkShift;
    case SDL_SCANCODE_RSHIFT: return kVkShift;
    case SDL_SCANCODE_LCTRL: return kVkControl;
    case SDL_SCANCODE_RCTRL: return kVkControl;
    case SDL_SCANCODE_LALT: return kVkAlt;
    case SDL_SCANCODE_RALT: return kVkAlt;
    case SDL_SCANCODE_PAUSE: return 0x13;
    case SDL_SCANCODE_CAPSLOCK: return 0x14;
    case SDL_SCANCODE_ESCAPE: return kVkEscape;
    case SDL_SCANCODE_SPACE: return kVkSpace;
    case SDL_SCANCODE_PAGEUP: return 0x21;
    case SDL_SCANCODE_PAGEDOWN: return 0x22;
    case SDL_SCANCODE_END: return 0x23;
    case SDL_SCANCODE_HOME: return 0x24;
    case SDL_SCANCODE_LEFT: return kVkLeft;
    case SDL_SCANCODE_UP: return kVkUp;
    case SDL_SCANCODE_RIGHT: return kVkRight;
    case SDL_SCANCODE_DOWN: return kVkDown;
    case SDL_SCANCODE_PRINTSCREEN: return 0x2C;
    case SDL_SCANCODE_INSERT: return 0x2D;
    case SDL_SCANCODE_DELETE: return 0x2E;
    case SDL_SCANCODE_LGUI: return 0x5B;
    case SDL_SCANCODE_RGUI: return 0x5C;
    case SDL_SCANCODE_APPLICATION: return 0x5D;
    case SDL_SCANCODE_KP_0: return 0x60;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x6A;
    case SDL_SCANCODE_KP_PLUS: return 0x6B;
    case SDL_SCANCODE_KP_MINUS: return 0x6D;
    case SDL_SCANCODE_KP_PERIOD: return 0x6E;
    case SDL_SCANCODE_KP_DIVIDE: return 0x6F;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 0x90;
    case SDL_SCANCODE_SCROLLLOCK: return 0x91;
    case SDL_SCANCODE_SEMICOLON: return kVkOem1;
    case SDL_SCANCODE_EQUALS: return kVkOemPlus;
    case SDL_SCANCODE_COMMA: return kVkOemComma;
    case SDL_SCANCODE_MINUS: return kVkOemMinus;
    case SDL_SCANCODE_PERIOD: return kVkOemPeriod;
    case SDL_SCANCODE_SLASH: return kVkOem2;
    case SDL_SCANCODE_GRAVE: return kVkOem3;
    case SDL_SCANCODE_LEFTBRACKET: return kVkOem4;
    case SDL_SCANCODE_BACKSLASH: return kVkOem5;
    case SDL_SCANCODE_NONUSHASH: return kVkOem5;
    case SDL_SCANCODE_RIGHTBRACKET: return kVkOem6;
    case SDL_SCANCODE_APOSTROPHE: return kVkOem7;
    case SDL_SCANCODE_NONUSBACKSLASH: return kVkOem102;
    default: return 0;
  }
}

// On a French layout the key at the US Q place types 'a', so this gives 'A' where KeyPlaceFromSdl
// gives 'Q'. On a Russian one the key at the A place types a Cyrillic letter, and both give 'A'.
std::uint16_t VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode) {
  if (!IsCharacterKeyPlace(scancode)) return KeyPlaceFromSdl(scancode);
  const std::uint16_t from_character = FromCharacter(key);
  if (from_character != 0) return from_character;
  // A layout character outside ASCII: its key keeps the code of its place.
  return KeyPlaceFromSdl(scancode);
}

}  // namespace platform
