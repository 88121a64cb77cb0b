#include "platform/core/window.h"

#include <algorithm>
#include <exception>

#include "platform/core/control.h"
#include "platform/core/event_loop.h"

namespace platform {

namespace {
// Frame sizes of a default Windows 10 desktop at 96 dpi, for when no window system tells us.
struct FrameSize {
  int horizontal, vertical;
};
constexpr FrameSize kSizeableFrame{16, 39};
constexpr FrameSize kDialogFrame{14, 37};

FrameSize FrameOf(BorderStyle border) { return border == BorderStyle::kDialog ? kDialogFrame : kSizeableFrame; }

Rect Union(const Rect& a, const Rect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}
}  // namespace

Window::Window(Component* owner, EventLoop& loop) : Component(owner), loop_(loop), canvas_(0, 0) {
  loop_.RegisterWindow(*this);
}

Window::~Window() {
  // Controls unhook themselves from this window as they go, so they must go first.
  DestroyComponents();
  loop_.UnregisterWindow(*this);
}

void Window::Apply(const WindowSettings& settings) {
  settings_ = settings;
  canvas_.Resize(settings.clientWidth, settings.clientHeight);
  SetCaption(settings.caption);
  Invalidate({0, 0, settings.clientWidth, settings.clientHeight});
}

void Window::AttachNative(std::unique_ptr<NativeWindow> native) {
  native_ = std::move(native);
  if (native_ == nullptr) return;
  native_->SetTitle(caption_);
  if (visible_) native_->Show();
}

void Window::SetCaption(const std::u16string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  ++caption_writes_;
  if (native_ != nullptr) native_->SetTitle(caption_);
}

int Window::OuterWidth() const {
  return native_ != nullptr ? native_->OuterWidth() : settings_.clientWidth + FrameOf(settings_.border).horizontal;
}

int Window::OuterHeight() const {
  return native_ != nullptr ? native_->OuterHeight() : settings_.clientHeight + FrameOf(settings_.border).vertical;
}

void Window::Show() {
  if (visible_) return;
  visible_ = true;
  if (native_ != nullptr) native_->Show();
  Invalidate({0, 0, ClientWidth(), ClientHeight()});
}

void Window::Hide() {
  if (!visible_) return;
  visible_ = false;
  if (native_ != nullptr) native_->Hide();
}

void Window::Raise() {
  if (!visible_) {
    Show();  // a window shown comes up on top
    return;
  }
  if (native_ != nullptr) native_->Raise();
}

void Window::SetClientSize(int client_width, int client_height) {
  client_width = std::max(client_width, 0);
  client_height = std::max(client_height, 0);
  if (client_width == settings_.clientWidth && client_height == settings_.clientHeight) return;
  settings_.clientWidth = client_width;
  settings_.clientHeight = client_height;
  canvas_.Resize(client_width, client_height);
  Invalidate({0, 0, client_width, client_height});
}

void Window::KeyDown(std::uint16_t key) {
  // Auto-repeat presses a held key again.
  if (std::find(held_keys_.begin(), held_keys_.end(), key) == held_keys_.end()) held_keys_.push_back(key);
  if (onKeyDown) onKeyDown(key);
}

void Window::KeyUp(std::uint16_t key) {
  std::erase(held_keys_, key);
  if (onKeyUp) onKeyUp(key);
}

void Window::ReleaseHeldKeys() {
  // Every key is released even when a handler throws for one of them; the first error still
  // reaches the loop once all are done.
  std::exception_ptr first_error;
  const std::vector<std::uint16_t> held = std::move(held_keys_);
  held_keys_.clear();
  for (const std::uint16_t key : held) {
    try {
      KeyUp(key);
    } catch (...) {
      if (!first_error) first_error = std::current_exception();
    }
  }
  if (first_error) std::rethrow_exception(first_error);
}

Control* Window::ControlAt(int x, int y) const {
  // The topmost visible control under the mouse; a hidden control receives no mouse input.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    Control& control = **it;
    const Rect r = control.BoundsRect();
    if (control.Visible() && x >= r.left && x < r.right && y >= r.top && y < r.bottom) return &control;
  }
  return nullptr;
}

void Window::RightClick(int x, int y) {
  if (Control* control = ControlAt(x, y)) control->ContextPopup();
}

void Window::LeftClick(int x, int y) {
  if (Control* control = ControlAt(x, y)) control->Click();
}

void Window::Activate() {
  // Focus coming back from another program, or from a window that is not one of our forms,
  // is no activation.
  if (loop_.activeForm == this) return;
  loop_.activeForm = this;
  if (onActivate) onActivate();
}

void Window::Invalidate(const Rect& area) {
  const Rect clipped = Intersect(area, {0, 0, ClientWidth(), ClientHeight()});
  if (!clipped.Empty()) invalid_ = Union(invalid_, clipped);
}

void Window::Paint() {
  if (invalid_.Empty()) return;
  // The paint cycle draws with its own pen and brush; the canvas keeps the ones the game set.
  const Pen saved_pen = canvas_.pen;
  const Brush saved_brush = canvas_.brush;
  canvas_.SetClip(invalid_);
  canvas_.pen = Pen{1, settings_.color};
  canvas_.brush = Brush{settings_.color};
  canvas_.Rectangle(invalid_.left, invalid_.top, invalid_.right, invalid_.bottom);
  for (const Control* control : controls_) {
    if (control->Visible() && !Intersect(control->BoundsRect(), invalid_).Empty()) control->Paint(canvas_);
  }
  canvas_.ResetClip();
  canvas_.pen = saved_pen;
  canvas_.brush = saved_brush;
  invalid_ = {};
}

void Window::AddChildControl(Control& control) { controls_.push_back(&control); }

void Window::RemoveChildControl(Control& control) { std::erase(controls_, &control); }

}  // namespace platform
