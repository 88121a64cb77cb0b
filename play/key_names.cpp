/*
 * Translates key names to virtual-key codes and back. Both directions try letters and digits
 * first, then the function keys, then one shared table searched from the top, so the order of its
 * rows decides which name a code gets. Reading a name can fail, while naming a code falls back to
 * hexadecimal and so has an answer for every value.
 */
#include "play/key_names.h"

#include <array>
#include <cstdio>

#include "platform/core/virtual_keys.h"

namespace play {
namespace {

// Several rows may hold the same place: "Control" reads as kVkControl, which is written back as
// "Ctrl".
struct NamedPlace {
  std::string_view name;
  std::uint16_t place;
};

// Letters, digits and F1 to F12 are read apart; every other name is here, the name a message
// shows first.
constexpr std::array<NamedPlace, 32> kNames{{
    {"Space", platform::kVkSpace},
    {"Shift", platform::kVkShift},
    {"Ctrl", platform::kVkControl},
    {"Control", platform::kVkControl},
    {"Alt", platform::kVkAlt},
    {"Tab", platform::kVkTab},
    {"Up", platform::kVkUp},
    {"Down", platform::kVkDown},
    {"Left", platform::kVkLeft},
    {"Right", platform::kVkRight},
    {"Grave", platform::kVkOem3},
    {"`", platform::kVkOem3},
    {"Minus", platform::kVkOemMinus},
    {"-", platform::kVkOemMinus},
    {"Equals", platform::kVkOemPlus},
    {"=", platform::kVkOemPlus},
    {"LeftBracket", platform::kVkOem4},
    {"[", platform::kVkOem4},
    {"RightBracket", platform::kVkOem6},
    {"]", platform::kVkOem6},
    {"Backslash", platform::kVkOem5},
    {"\\", platform::kVkOem5},
    {"Semicolon", platform::kVkOem1},
    {";", platform::kVkOem1},
    {"Apostrophe", platform::kVkOem7},
    {"'", platform::kVkOem7},
    {"Comma", platform::kVkOemComma},
    {",", platform::kVkOemComma},
    {"Period", platform::kVkOemPeriod},
    {".", platform::kVkOemPeriod},
    {"Slash", platform::kVkOem2},
    {"/", platform::kVkOem2},
}};

// Changes ASCII letters only, whatever the locale; other bytes pass as they are.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

// "F1" to "F12", in either case, without leading zeros.
std::optional<std::uint16_t> FunctionKeyPlace(std::string_view name) {
  // The length is checked first because the next tests read two characters. "F0" and "F01" fail on
  // the zero.
  if (name.size() < 2 || name.size() > 3 || UpperAscii(name[0]) != 'F' || name[1] == '0') return std::nullopt;
  int number = 0;
  for (const char c : name.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  // Two digits can reach 99, so "F13" and above are turned away here.
  if (number < 1 || number > 12) return std::nullopt;
  // The codes of the function keys are consecutive: "F5" gives kVkF1 + 4.
  return static_cast<std::uint16_t>(platform::kVkF1 + number - 1);
}

}  // namespace

// Expects a name without blanks around it; an empty one matches nothing and gives nullopt.
std::optional<std::uint16_t> KeyPlaceNamed(std::string_view name) {
  if (name.size() == 1) {
    const char c = UpperAscii(name[0]);
    // The virtual-key code of a letter or digit is its upper-case ASCII character, so "w" gives
    // 'W'. Other single characters, such as ";", go on to the table.
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<std::uint16_t>(c);
  }
  if (const std::optional<std::uint16_t> function_key = FunctionKeyPlace(name)) return function_key;
  for (const NamedPlace& named : kNames) {
    if (SameIgnoringCase(named.name, name)) return named.place;
  }
  return std::nullopt;
}

std::string KeyPlaceName(std::uint16_t place) {
  if ((place >= 'A' && place <= 'Z') || (place >= '0' && place <= '9')) return std::string(1, static_cast<char>(place));
  // Room for the longest result, "0xFFFF" and its terminator, which take seven bytes.
  char name[8];
  if (place >= platform::kVkF1 && place < platform::kVkF1 + 12) {
    std::snprintf(name, sizeof name, "F%d", place - platform::kVkF1 + 1);
    return name;
  }
  for (const NamedPlace& named : kNames) {
    if (named.place == place) return std::string(named.name);
  }
  // A code without a name is still shown, with at least two digits: 5 becomes "0x05".
  std::snprintf(name, sizeof name, "0x%02X", place);
  return name;
}

}  // namespace play
