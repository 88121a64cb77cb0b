#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/name_fold.h"

namespace platform {

// Raised when a component is given a name the naming rules refuse, or one its owner already has.
class ComponentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A letter or underscore first, then letters, digits and underscores, where letters and digits
// are judged per UTF-16 unit by their Unicode category (Lu Ll Lt Lm Lo, and Nd). Empty is valid
// (an unnamed component).
bool IsValidComponentName(std::u16string_view name);

// Something a window owns. The owner destroys what it owns, last created first, and finds its
// components by name in constant time, since the frame step looks up every remote avatar by
// name in every frame.
class Component {
 public:
  explicit Component(Component* owner);
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  const std::u16string& Name() const { return name_; }
  // Throws ComponentError on an invalid name or a name another sibling already has.
  void SetName(std::u16string name);
  Component* Owner() const { return owner_; }

  Component* FindComponent(std::u16string_view name) const;
  std::size_t ComponentCount() const { return owned_.size(); }

  // Creates a component owned by this one.
  template <typename T, typename... Args>
  T& Create(Args&&... args) {
    return static_cast<T&>(Adopt(std::make_unique<T>(this, std::forward<Args>(args)...)));
  }
  Component& Adopt(std::unique_ptr<Component> child);
  // Destroys a component this one owns.
  void Destroy(Component& child);

  // The end-of-loading step, run once the whole layout of the owning window has been read.
  virtual void Loaded() {}

 protected:
  // Destroys everything this component owns; a subclass whose members its components use calls
  // it first thing in its destructor.
  void DestroyComponents();

 private:
  Component* owner_;
  std::u16string name_;
  std::vector<std::unique_ptr<Component>> owned_;
  std::unordered_map<std::u16string, Component*, text::FoldedNameHash, text::FoldedNameEqual> by_name_;
};

}  // namespace platform
