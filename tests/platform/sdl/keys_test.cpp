#include "platform/sdl/keys.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct KeyRow {
  SDL_Keycode key;
  SDL_Scancode place;
  std::uint16_t virtualKey;
};

TEST(SdlKeys, KeysArriveWithTheirWindowsCodes) {
  const KeyRow rows[] = {
      {SDLK_w, SDL_SCANCODE_W, 0x57},
      {SDLK_a, SDL_SCANCODE_A, 0x41},
      {SDLK_z, SDL_SCANCODE_Z, 0x5A},
      {SDLK_0, SDL_SCANCODE_0, 0x30},
      {SDLK_9, SDL_SCANCODE_9, 0x39},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 0x20},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0x10},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0x10},
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0x11},
      {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0x11},
      {SDLK_LALT, SDL_SCANCODE_LALT, 0x12},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 0x0D},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0x0D},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0x1B},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 0x25},
      {SDLK_UP, SDL_SCANCODE_UP, 0x26},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0x27},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 0x28},
      {SDLK_F1, SDL_SCANCODE_F1, 0x70},
      {SDLK_F12, SDL_SCANCODE_F12, 0x7B},
      {SDLK_KP_5, SDL_SCANCODE_KP_5, 0x65},
      {SDLK_COMMA, SDL_SCANCODE_COMMA, 0xBC},
      // Letters follow the layout: an AZERTY keyboard has A where QWERTY has Q.
      {SDLK_a, SDL_SCANCODE_Q, 0x41},
      // A Cyrillic layout types no Latin letter; its keys keep the codes of their places.
      {0x0446, SDL_SCANCODE_W, 0x57},
      // AZERTY's digit row types symbols; the keys are still the digits.
      {SDLK_AMPERSAND, SDL_SCANCODE_1, 0x31},
      // Keys the client has no code for.
      {SDLK_MUTE, SDL_SCANCODE_MUTE, 0},
      {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
  };
  for (const KeyRow& row : rows) {
    EXPECT_EQ(VirtualKeyFromSdl(row.key, row.place), row.virtualKey) << SDL_GetScancodeName(row.place);
  }
}

}  // namespace
}  // namespace platform
