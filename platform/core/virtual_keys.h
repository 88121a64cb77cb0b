#pragma once

#include <cstdint>

namespace platform {

// Virtual-key codes as Windows numbers them. Letters and digits are their upper-case ASCII
// codes ('A', '7'); the rest are named here.
//
// A key arrives with two of them: its code, which follows the keyboard layout (the key that
// types Z on a French keyboard gives 'Z'), and its place, the code a US keyboard gives the key
// at that place (that same key's place is 'W'). On a US layout the two are equal.
inline constexpr std::uint16_t kVkBackspace = 0x08;
inline constexpr std::uint16_t kVkTab = 0x09;
inline constexpr std::uint16_t kVkReturn = 0x0D;
inline constexpr std::uint16_t kVkShift = 0x10;
inline constexpr std::uint16_t kVkControl = 0x11;
inline constexpr std::uint16_t kVkAlt = 0x12;
inline constexpr std::uint16_t kVkEscape = 0x1B;
inline constexpr std::uint16_t kVkSpace = 0x20;
inline constexpr std::uint16_t kVkLeft = 0x25;
inline constexpr std::uint16_t kVkUp = 0x26;
inline constexpr std::uint16_t kVkRight = 0x27;
inline constexpr std::uint16_t kVkDown = 0x28;
inline constexpr std::uint16_t kVkF1 = 0x70;       // F2 to F24 follow it
inline constexpr std::uint16_t kVkOem1 = 0xBA;     // ;
inline constexpr std::uint16_t kVkOemPlus = 0xBB;  // =
inline constexpr std::uint16_t kVkOemComma = 0xBC;
inline constexpr std::uint16_t kVkOemMinus = 0xBD;
inline constexpr std::uint16_t kVkOemPeriod = 0xBE;
inline constexpr std::uint16_t kVkOem2 = 0xBF;    // /
inline constexpr std::uint16_t kVkOem3 = 0xC0;    // `
inline constexpr std::uint16_t kVkOem4 = 0xDB;    // [
inline constexpr std::uint16_t kVkOem5 = 0xDC;    // backslash
inline constexpr std::uint16_t kVkOem6 = 0xDD;    // ]
inline constexpr std::uint16_t kVkOem7 = 0xDE;    // '
inline constexpr std::uint16_t kVkOem102 = 0xE2;  // the extra key of ISO keyboards, beside the left Shift

}  // namespace platform
