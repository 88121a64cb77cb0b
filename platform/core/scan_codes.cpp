#include "platform/core/scan_codes.h"

#include <array>

#include "platform/core/virtual_keys.h"

namespace platform {
namespace {

// Scan codes without the E0 byte: the places of a US keyboard, row by row.
constexpr std::array<std::uint16_t, 0x59> kPlaces = [] {
  std::array<std::uint16_t, 0x59> places{};
  places[0x01] = kVkEscape;
  for (int digit = 1; digit <= 9; ++digit) places[0x01 + digit] = static_cast<std::uint16_t>('0' + digit);
  places[0x0B] = '0';
  places[0x0C] = kVkOemMinus;
  places[0x0D] = kVkOemPlus;
  places[0x0E] = kVkBackspace;
  places[0x0F] = kVkTab;
  constexpr const char* kTopRow = "QWERTYUIOP";
  for (int i = 0; i < 10; ++i) places[0x10 + i] = static_cast<std::uint16_t>(kTopRow[i]);
  places[0x1A] = kVkOem4;
  places[0x1B] = kVkOem6;
  places[0x1C] = kVkReturn;
  places[0x1D] = kVkControl;
  constexpr const char* kHomeRow = "ASDFGHJKL";
  for (int i = 0; i < 9; ++i) places[0x1E + i] = static_cast<std::uint16_t>(kHomeRow[i]);
  places[0x27] = kVkOem1;
  places[0x28] = kVkOem7;
  places[0x29] = kVkOem3;
  places[0x2A] = kVkShift;
  places[0x2B] = kVkOem5;
  constexpr const char* kBottomRow = "ZXCVBNM";
  for (int i = 0; i < 7; ++i) places[0x2C + i] = static_cast<std::uint16_t>(kBottomRow[i]);
  places[0x33] = kVkOemComma;
  places[0x34] = kVkOemPeriod;
  places[0x35] = kVkOem2;
  places[0x36] = kVkShift;
  places[0x37] = 0x6A;  // keypad *
  places[0x38] = kVkAlt;
  places[0x39] = kVkSpace;
  places[0x3A] = 0x14;  // Caps Lock
  for (int f = 0; f < 10; ++f) places[0x3B + f] = static_cast<std::uint16_t>(kVkF1 + f);
  places[0x46] = 0x91;  // Scroll Lock
  // The keypad, as its digits: with Num Lock off the same keys give arrows and the like.
  constexpr std::array<std::uint16_t, 13> kKeypad = {0x67, 0x68, 0x69, 0x6D, 0x64, 0x65, 0x66,
                                                     0x6B, 0x61, 0x62, 0x63, 0x60, 0x6E};
  for (std::size_t i = 0; i < kKeypad.size(); ++i) places[0x47 + i] = kKeypad[i];
  places[0x56] = kVkOem102;
  places[0x57] = kVkF1 + 10;
  places[0x58] = kVkF1 + 11;
  return places;
}();

std::uint16_t ExtendedPlace(std::uint8_t scan_code) {
  switch (scan_code) {
    case 0x1C: return kVkReturn;  // keypad Enter
    case 0x1D: return kVkControl;
    case 0x35: return 0x6F;  // keypad /
    case 0x37: return 0x2C;  // Print Screen
    case 0x38: return kVkAlt;
    case 0x45: return 0x90;  // Num Lock: Windows marks it extended
    case 0x47: return 0x24;  // Home
    case 0x48: return kVkUp;
    case 0x49: return 0x21;  // Page Up
    case 0x4B: return kVkLeft;
    case 0x4D: return kVkRight;
    case 0x4F: return 0x23;  // End
    case 0x50: return kVkDown;
    case 0x51: return 0x22;  // Page Down
    case 0x52: return 0x2D;  // Insert
    case 0x53: return 0x2E;  // Delete
    case 0x5B: return 0x5B;  // the left Windows key
    case 0x5C: return 0x5C;  // the right one
    case 0x5D: return 0x5D;  // the menu key
    default: return 0;
  }
}

}  // namespace

std::uint16_t KeyPlaceFromScanCode(std::uint8_t scan_code, bool extended) {
  if (extended) return ExtendedPlace(scan_code);
  return scan_code < kPlaces.size() ? kPlaces[scan_code] : 0;
}

}  // namespace platform
