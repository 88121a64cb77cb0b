#include "component.h"

#include <unicode/uchar.h>

namespace platform {
namespace {

bool IsAsciiLetter(char16_t unit) { return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z'); }
bool IsAsciiDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// Judged per UTF-16 unit, so a surrogate half (category Cs) is never a letter and a name can
// hold only characters of the Basic Multilingual Plane.
bool IsLetter(char16_t unit) {
  if (unit < 0x80) return IsAsciiLetter(unit);
  switch (u_charType(unit)) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
      return true;
    default:
      return false;
  }
}

bool IsDigit(char16_t unit) {
  if (unit < 0x80) return IsAsciiDigit(unit);
  return u_charType(unit) == U_DECIMAL_DIGIT_NUMBER;
}

}  // namespace

bool IsValidComponentName(std::u16string_view name) {
  if (name.empty()) return true;
  if (name[0] != u'_' && !IsLetter(name[0])) return false;
  for (char16_t unit : name.substr(1)) {
    if (unit != u'_' && !IsLetter(unit) && !IsDigit(unit)) return false;
  }
  return true;
}

std::u16string FoldComponentName(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& unit : folded) unit = text::FoldNameUnit(unit);
  return folded;
}

}  // namespace platform
