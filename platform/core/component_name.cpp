// The naming rules of components: which names are valid, and SetName, which applies them.
// Names compare ignoring the case of A-Z (the owner's index folds them).
#include "platform/core/component.h"

#include <utility>

#include "text/codepage.h"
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
  if (owner_ != nullptr && !name_.empty()) {
    owner_->by_name_.erase(name_);
    ++owner_->names_generation_;
  }
  name_ = std::move(name);
  if (owner_ != nullptr && !name_.empty()) owner_->by_name_.emplace(name_, this);
}

}  // namespace platform
