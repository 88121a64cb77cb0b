// The places of PC scan codes, as Windows key messages carry them: built and run on both systems.
#include "platform/core/scan_codes.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// One code can stand for two keys, told apart by the extended flag: 0x48 is the Up arrow with it
// and the keypad's 8 without it. Elsewhere both forms share a place, as the two Enter keys do, and
// so do the two Shift keys with their different codes.
TEST(ScanCodes, EachScanCodeGivesThePlaceOfAUsKeyboard) {
  const struct {
    const char* key;
    std::uint8_t scanCode;
    // Whether the key message marks the code as extended, the form with the E0 prefix.
    bool extended;
    // A Windows virtual key code, which for letters and digits equals the ASCII capital or digit.
    // 0 means that the code has no place.
    std::uint16_t place;
  } rows[] = {
      {"W", 0x11, false, 'W'},
      {"A", 0x1E, false, 'A'},
      {"S", 0x1F, false, 'S'},
      {"D", 0x20, false, 'D'},
      {"Q", 0x10, false, 'Q'},
      {"P", 0x19, false, 'P'},
      {"L", 0x26, false, 'L'},
      {"Z", 0x2C, false, 'Z'},
      {"M", 0x32, false, 'M'},
      {"1", 0x02, false, '1'},
      {"0", 0x0B, false, '0'},
      {"left Shift", 0x2A, false, 0x10},
      {"right Shift", 0x36, false, 0x10},
      {"Space", 0x39, false, 0x20},
      {"left Ctrl", 0x1D, false, 0x11},
      {"right Ctrl", 0x1D, true, 0x11},
      {"left Alt", 0x38, false, 0x12},
      {"right Alt", 0x38, true, 0x12},
      {"Tab", 0x0F, false, 0x09},
      {"Enter", 0x1C, false, 0x0D},
      {"the keypad's Enter", 0x1C, true, 0x0D},
      {"`", 0x29, false, 0xC0},
      {"-", 0x0C, false, 0xBD},
      {"=", 0x0D, false, 0xBB},
      {"[", 0x1A, false, 0xDB},
      {"]", 0x1B, false, 0xDD},
      {"backslash", 0x2B, false, 0xDC},
      {";", 0x27, false, 0xBA},
      {"'", 0x28, false, 0xDE},
      {",", 0x33, false, 0xBC},
      {".", 0x34, false, 0xBE},
      {"/", 0x35, false, 0xBF},
      {"the ISO key beside the left Shift", 0x56, false, 0xE2},
      {"F1", 0x3B, false, 0x70},
      {"F10", 0x44, false, 0x79},
      {"F11", 0x57, false, 0x7A},
      {"F12", 0x58, false, 0x7B},
      {"Up", 0x48, true, 0x26},
      {"Left", 0x4B, true, 0x25},
      {"Right", 0x4D, true, 0x27},
      {"Down", 0x50, true, 0x28},
      {"Home", 0x47, true, 0x24},
      {"Delete", 0x53, true, 0x2E},
      // The keypad is its digits, also where Num Lock is off and it gives arrows.
      {"keypad 8", 0x48, false, 0x68},
      {"keypad 0", 0x52, false, 0x60},
      {"keypad /", 0x35, true, 0x6F},
      {"none: scan code 0, as programs that send keys without one", 0x00, false, 0},
      {"none: past the table", 0x59, false, 0},
      {"none: the last scan code", 0xFF, false, 0},
      {"none: W has no E0 form", 0x11, true, 0},
  };
  // Codes past the last known key must give 0 as well: 0x58 is F12, and the very next, 0x59, has
  // no place, nor has 0xFF. The whole range of the byte is therefore valid input.
  for (const auto& row : rows) {
    EXPECT_EQ(KeyPlaceFromScanCode(row.scanCode, row.extended), row.place) << row.key;
  }
}

}  // namespace
}  // namespace platform
