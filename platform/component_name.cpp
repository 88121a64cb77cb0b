#include "component.h"

#include "text/unicode_categories.h"

namespace platform {

// Judged per UTF-16 unit, so a name holds only characters of the Basic Multilingual Plane.
bool IsValidComponentName(std::u16string_view name) {
  if (name.empty()) return true;
  if (name[0] != u'_' && !text::IsLetterUnit(name[0])) return false;
  for (char16_t unit : name.substr(1)) {
    if (unit != u'_' && !text::IsLetterUnit(unit) && !text::IsDecimalDigitUnit(unit)) return false;
  }
  return true;
}

std::u16string FoldComponentName(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& unit : folded) unit = text::FoldNameUnit(unit);
  return folded;
}

}  // namespace platform
