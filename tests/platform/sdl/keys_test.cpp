#include "platform/sdl/keys.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

struct KeyRow {
  const char* layout;
  SDL_Keycode key;           // what the layout types there
  SDL_Scancode scancode;     // where the key is
  std::uint16_t virtualKey;  // its code
  std::uint16_t place;       // its place: the code a US keyboard gives there
};

TEST(SdlKeys, KeysArriveWithTheirWindowsCodesAndTheirPlaces) {
  const KeyRow rows[] = {
      {"us", SDLK_w, SDL_SCANCODE_W, 0x57, 0x57},
      {"us", SDLK_a, SDL_SCANCODE_A, 0x41, 0x41},
      {"us", SDLK_z, SDL_SCANCODE_Z, 0x5A, 0x5A},
      {"us", SDLK_0, SDL_SCANCODE_0, 0x30, 0x30},
      {"us", SDLK_9, SDL_SCANCODE_9, 0x39, 0x39},
      {"us", SDLK_SPACE, SDL_SCANCODE_SPACE, 0x20, 0x20},
      {"us", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0x10, 0x10},
      {"us", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0x10, 0x10},
      {"us", SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0x11, 0x11},
      {"us", SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0x11, 0x11},
      {"us", SDLK_LALT, SDL_SCANCODE_LALT, 0x12, 0x12},
      {"us", SDLK_RETURN, SDL_SCANCODE_RETURN, 0x0D, 0x0D},
      {"us", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0x0D, 0x0D},
      {"us", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0x1B, 0x1B},
      {"us", SDLK_LEFT, SDL_SCANCODE_LEFT, 0x25, 0x25},
      {"us", SDLK_UP, SDL_SCANCODE_UP, 0x26, 0x26},
      {"us", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0x27, 0x27},
      {"us", SDLK_DOWN, SDL_SCANCODE_DOWN, 0x28, 0x28},
      {"us", SDLK_F1, SDL_SCANCODE_F1, 0x70, 0x70},
      {"us", SDLK_F12, SDL_SCANCODE_F12, 0x7B, 0x7B},
      {"us", SDLK_KP_5, SDL_SCANCODE_KP_5, 0x65, 0x65},
      {"us", SDLK_COMMA, SDL_SCANCODE_COMMA, 0xBC, 0xBC},
      // AZERTY: letters follow the layout, places stay; its digit row types symbols, and the
      // keys are still the digits.
      {"fr", SDLK_z, SDL_SCANCODE_W, 0x5A, 0x57},
      {"fr", SDLK_a, SDL_SCANCODE_Q, 0x41, 0x51},
      {"fr", SDLK_q, SDL_SCANCODE_A, 0x51, 0x41},
      {"fr", SDLK_w, SDL_SCANCODE_Z, 0x57, 0x5A},
      {"fr", SDLK_m, SDL_SCANCODE_SEMICOLON, 0x4D, 0xBA},
      {"fr", SDLK_AMPERSAND, SDL_SCANCODE_1, 0x31, 0x31},
      // QWERTZ swaps Y and Z; its umlauts, outside ASCII, keep the codes of their places.
      {"de", SDLK_y, SDL_SCANCODE_Z, 0x59, 0x5A},
      {"de", SDLK_z, SDL_SCANCODE_Y, 0x5A, 0x59},
      {"de", 0xF6, SDL_SCANCODE_SEMICOLON, 0xBA, 0xBA},
      // Dvorak: the W place types a comma, the D place E, and T lies where US keyboards have K.
      {"dvorak", SDLK_COMMA, SDL_SCANCODE_W, 0xBC, 0x57},
      {"dvorak", SDLK_a, SDL_SCANCODE_A, 0x41, 0x41},
      {"dvorak", SDLK_o, SDL_SCANCODE_S, 0x4F, 0x53},
      {"dvorak", SDLK_e, SDL_SCANCODE_D, 0x45, 0x44},
      {"dvorak", SDLK_t, SDL_SCANCODE_K, 0x54, 0x4B},
      {"colemak", SDLK_r, SDL_SCANCODE_S, 0x52, 0x53},
      {"colemak", SDLK_s, SDL_SCANCODE_D, 0x53, 0x44},
      // A Cyrillic layout types no Latin letter; its keys keep the codes of their places.
      {"ru", 0x0446, SDL_SCANCODE_W, 0x57, 0x57},
      // Keys the client has no code for.
      {"us", SDLK_MUTE, SDL_SCANCODE_MUTE, 0, 0},
      {"us", SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0, 0},
  };
  for (const KeyRow& row : rows) {
    SCOPED_TRACE(std::string(row.layout) + " " + SDL_GetScancodeName(row.scancode));
    EXPECT_EQ(VirtualKeyFromSdl(row.key, row.scancode), row.virtualKey);
    EXPECT_EQ(KeyPlaceFromSdl(row.scancode), row.place);
  }
}

}  // namespace
}  // namespace platform
