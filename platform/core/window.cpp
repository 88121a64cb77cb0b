/*
 * Keeps a window's state between the native window, the controls drawn in it and the event loop.
 * Each input method packs its arguments into a WindowInput, offers it to the loop's gate through
 * Admit and, if let in, runs it through Perform, which changes state and calls the handlers.
 * Whatever alters the picture adds to one invalid rectangle, which Paint later redraws and clears.
 * The native window is optional: size, caption, visibility and full-screen state are held here and
 * passed on when there is one.
 */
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
// Totals over both sides, added to the client size: a sizeable 800 by 600 client area measures 816
// by 639 outside.
constexpr FrameSize kSizeableFrame{16, 39};
constexpr FrameSize kDialogFrame{14, 37};

FrameSize FrameOf(BorderStyle border) { return border == BorderStyle::kDialog ? kDialogFrame : kSizeableFrame; }

// The smallest rectangle around both. An empty one is left out, since merging its coordinates
// would stretch the result towards a place where nothing is.
Rect Union(const Rect& a, const Rect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Rectangles that do not meet come out inverted: 0 to 10 and 20 to 30 give left 20, right 10. Test
// the result with Empty() before using it.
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
  // Stored first, because Invalidate clips to the client size held in settings_.
  settings_ = settings;
  canvas_.Resize(settings.clientWidth, settings.clientHeight);
  SetCaption(settings.caption);
  Invalidate({0, 0, settings.clientWidth, settings.clientHeight});
}

void Window::AttachNative(std::unique_ptr<NativeWindow> native) {
  native_ = std::move(native);
  if (native_ == nullptr) return;
  // Brings a native window attached late up to date with a caption and a Show that came before it.
  native_->SetTitle(caption_);
  if (visible_) native_->Show();
}

void Window::SetCaption(const std::u16string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  ++caption_writes_;
  if (native_ != nullptr) native_->SetTitle(caption_);
}

std::optional<WindowPlace> Window::Place() const {
  if (full_screen_) return windowed_place_;
  if (native_ == nullptr) return std::nullopt;
  const std::optional<std::pair<int, int>> corner = native_->FrameCorner();
  if (!corner) return std::nullopt;
  return WindowPlace{corner->first, corner->second, settings_.clientWidth, settings_.clientHeight};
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

void Window::SetFullScreen(bool on) {
  if (on == full_screen_) return;
  // Full screen is no place to open at next time: the place it leaves stands for it.
  if (on) windowed_place_ = Place();
  // Changed only after Place() was asked: once this is true, Place() answers with windowed_place_
  // instead of asking the native window.
  full_screen_ = on;
  if (native_ != nullptr) native_->SetFullScreen(on);
}

bool Window::KeyHeld(std::uint16_t place) const {
  return std::any_of(held_keys_.begin(), held_keys_.end(), [place](const HeldKey& h) { return h.place == place; });
}

void Window::SetClientSize(int client_width, int client_height) {
  if (Admit({WindowInput::Kind::kResize, client_width, client_height})) {
    Perform({WindowInput::Kind::kResize, client_width, client_height});
  }
}

void Window::KeyDown(std::uint16_t key, std::uint16_t place) {
  if (Admit({WindowInput::Kind::kKeyDown, key, place})) Perform({WindowInput::Kind::kKeyDown, key, place});
}

void Window::KeyUp(std::uint16_t key, std::uint16_t place) {
  if (Admit({WindowInput::Kind::kKeyUp, key, place})) Perform({WindowInput::Kind::kKeyUp, key, place});
}

void Window::ReleaseHeldKeys() {
  if (Admit({WindowInput::Kind::kFocusLost})) Perform({WindowInput::Kind::kFocusLost});
}

void Window::RightClick(int x, int y) {
  if (Admit({WindowInput::Kind::kRightClick, x, y})) Perform({WindowInput::Kind::kRightClick, x, y});
}

void Window::LeftClick(int x, int y) {
  if (Admit({WindowInput::Kind::kLeftClick, x, y})) Perform({WindowInput::Kind::kLeftClick, x, y});
}

void Window::Activate() {
  if (Admit({WindowInput::Kind::kActivate})) Perform({WindowInput::Kind::kActivate});
}

void Window::Expose() {
  if (Admit({WindowInput::Kind::kExpose})) Perform({WindowInput::Kind::kExpose});
}

void Window::RequestClose() {
  if (Admit({WindowInput::Kind::kClose})) Perform({WindowInput::Kind::kClose});
}

// Without a gate all input is let in. When the gate answers false the input method does nothing
// more, and the input takes effect only if it is passed to ApplyInput.
bool Window::Admit(const WindowInput& input) { return !loop_.windowInputGate || loop_.windowInputGate(*this, input); }

void Window::Perform(const WindowInput& input) {
  using Kind = WindowInput::Kind;
  switch (input.kind) {
    case Kind::kKeyDown: {
      const auto key = static_cast<std::uint16_t>(input.a);
      const auto place = static_cast<std::uint16_t>(input.b);
      // Auto-repeat presses a held key again.
      const auto held =
          std::find_if(held_keys_.begin(), held_keys_.end(), [place](const HeldKey& h) { return h.place == place; });
      // A repeat adds no second entry, so the key keeps the code it first went down with, but the
      // handler below runs for repeats too.
      if (held == held_keys_.end()) held_keys_.push_back({key, place});
      if (onKeyDown) onKeyDown(key, place);
      return;
    }
    case Kind::kKeyUp: ReleaseKey(static_cast<std::uint16_t>(input.a), static_cast<std::uint16_t>(input.b)); return;
    case Kind::kFocusLost: {
      // Every key is released even when a handler throws for one of them; the first error
      // still reaches the loop once all are done.
      std::exception_ptr first_error;
      // Taken out of the member before any handler runs: KeyHeld already answers false for all of
      // these keys, and handlers that change held_keys_ cannot disturb the loop.
      const std::vector<HeldKey> held = std::move(held_keys_);
      held_keys_.clear();
      for (const HeldKey& key : held) {
        try {
          ReleaseKey(key.key, key.place);
        } catch (...) {
          if (!first_error) first_error = std::current_exception();
        }
      }
      if (first_error) std::rethrow_exception(first_error);
      return;
    }
    case Kind::kRightClick:
      if (Control* control = ControlAt(input.a, input.b)) control->ContextPopup();
      return;
    case Kind::kLeftClick:
      if (Control* control = ControlAt(input.a, input.b)) control->Click();
      return;
    case Kind::kActivate:
      // Focus coming back from another program, or from a window that is not one of our
      // forms, is no activation.
      if (loop_.activeForm == this) return;
      // Set before the handler runs, so the handler finds this window active and a nested
      // activation of it returns early.
      loop_.activeForm = this;
      if (onActivate) onActivate();
      return;
    case Kind::kResize: {
      // Negative sizes count as 0. An unchanged size returns below without touching the canvas or
      // asking for a repaint.
      const int width = std::max(input.a, 0), height = std::max(input.b, 0);
      if (width == settings_.clientWidth && height == settings_.clientHeight) return;
      settings_.clientWidth = width;
      settings_.clientHeight = height;
      canvas_.Resize(width, height);
      Invalidate({0, 0, width, height});
      return;
    }
    case Kind::kExpose: Invalidate({0, 0, ClientWidth(), ClientHeight()}); return;
    case Kind::kClose: {
      // The handler may destroy the window, and with it the handler.
      const std::function<void()> close = onCloseRequest;
      if (close) close();
      return;
    }
  }
}

// Matches by place, not code, so a key whose code changed with the layout while it was down is
// still removed. It is removed before the handler runs, so KeyHeld is false inside onKeyUp; the
// handler runs even if the key was not listed.
void Window::ReleaseKey(std::uint16_t key, std::uint16_t place) {
  std::erase_if(held_keys_, [place](const HeldKey& h) { return h.place == place; });
  if (onKeyUp) onKeyUp(key, place);
}

// Goes straight to Perform, without asking the gate again.
void ApplyInput(Window& window, const WindowInput& input) { window.Perform(input); }

Control* Window::ControlAt(int x, int y) const {
  // The topmost visible control under the mouse; a hidden control receives no mouse input.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    Control& control = **it;
    const Rect r = control.BoundsRect();
    // Right and bottom edges lie outside: a control from 10 to 20 takes x from 10 to 19, so
    // neighbours sharing an edge never both match.
    if (control.Visible() && x >= r.left && x < r.right && y >= r.top && y < r.bottom) return &control;
  }
  return nullptr;
}

// Pending areas merge into one bounding box, so two small areas in opposite corners repaint nearly
// the whole window.
void Window::Invalidate(const Rect& area) {
  const Rect clipped = Intersect(area, {0, 0, ClientWidth(), ClientHeight()});
  if (!clipped.Empty()) invalid_ = Union(invalid_, clipped);
}

void Window::Paint() {
  if (invalid_.Empty()) return;
  // The paint cycle draws with its own pen and brush; the canvas keeps the ones the game set.
  const Pen saved_pen = canvas_.pen;
  const Brush saved_brush = canvas_.brush;
  // Keeps a control that is only partly inside the invalid area from drawing over pixels outside
  // it.
  canvas_.SetClip(invalid_);
  canvas_.pen = Pen{1, settings_.color};
  canvas_.brush = Brush{settings_.color};
  canvas_.Rectangle(invalid_.left, invalid_.top, invalid_.right, invalid_.bottom);
  // Background first, then controls in the order they were parented, so later ones cover earlier
  // ones; ControlAt searches backwards to match.
  for (const Control* control : controls_) {
    if (control->Visible() && !Intersect(control->BoundsRect(), invalid_).Empty()) control->Paint(canvas_);
  }
  canvas_.ResetClip();
  canvas_.pen = saved_pen;
  canvas_.brush = saved_brush;
  invalid_ = {};
}

// Stores a bare pointer, so a control must be removed before it is destroyed.
void Window::AddChildControl(Control& control) { controls_.push_back(&control); }

void Window::RemoveChildControl(Control& control) { std::erase(controls_, &control); }

}  // namespace platform
