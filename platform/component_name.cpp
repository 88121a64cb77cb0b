// The naming rules of components: which names are valid, the form they are compared in, and
// SetName, which applies them.
#include "component.h"

#include <unicode/uchar.h>

#include <utility>

#include "text/codepage.h"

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

void Component::SetName(std::u16string name) {
  if (name == name_) return;
  if (!IsValidComponentName(name)) {
    throw ComponentError("'" + text::ToUtf8(name) + "' is not a valid component name");
  }
  if (owner_ != nullptr && !name.empty()) {
    Component* same = owner_->FindComponent(name);
    if (same != nullptr && same != this) {
      throw ComponentError("A component named " + text::ToUtf8(name) + " already exists");
    }
  }
  if (owner_ != nullptr && !name_.empty()) owner_->by_name_.erase(name_);
  name_ = std::move(name);
  if (owner_ != nullptr && !name_.empty()) owner_->by_name_.emplace(name_, this);
}

std::u16string FoldComponentName(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& unit : folded) unit = text::FoldNameUnit(unit);
  return folded;
}

}  // namespace platform
