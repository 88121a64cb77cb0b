/*
 * Keeps a component's children in two structures: owned_ holds them in order of creation and
 * controls their lifetime, while by_name_ maps names to plain pointers into it. Adding or
 * destroying a child must update both, or a lookup could return a dangling pointer.
 */
#include "platform/core/component.h"

#include <algorithm>
#include <utility>

namespace platform {

Component::Component(Component* owner) : owner_(owner) {}

Component::~Component() { DestroyComponents(); }

void Component::DestroyComponents() {
  // Emptied first, so that a lookup by name during the teardown cannot reach a component already
  // destroyed.
  by_name_.clear();
  ++names_generation_;
  // Last created first; a component may still look its siblings up while it goes, so each
  // leaves the list before it is destroyed.
  while (!owned_.empty()) {
    std::unique_ptr<Component> last = std::move(owned_.back());
    owned_.pop_back();
    last.reset();
  }
}

Component* Component::FindComponent(std::u16string_view name) const {
  if (name.empty()) return nullptr;
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

Component& Component::Adopt(std::unique_ptr<Component> child) {
  Component& adopted = *child;
  owned_.push_back(std::move(child));
  if (!adopted.name_.empty()) by_name_.emplace(adopted.name_, &adopted);
  return adopted;
}

void Component::Destroy(Component& child) {
  auto it = std::find_if(owned_.begin(), owned_.end(),
                         [&](const std::unique_ptr<Component>& c) { return c.get() == &child; });
  // A component this one does not own is left alone.
  if (it == owned_.end()) return;
  if (!child.name_.empty()) {
    by_name_.erase(child.name_);
    ++names_generation_;
  }
  // Moved out and erased before it is destroyed, so its destructor may change owned_ without
  // upsetting the iterator.
  std::unique_ptr<Component> doomed = std::move(*it);
  owned_.erase(it);
  doomed.reset();
}

}  // namespace platform
