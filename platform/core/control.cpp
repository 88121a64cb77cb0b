#include "platform/core/control.h"

#include <algorithm>
#include <climits>

#include "text/codepage.h"
#include "platform/core/window.h"

namespace platform {

Control::Control(Component* owner, Window* parent) : Component(owner) { SetParent(parent); }

Control::~Control() {
  if (parent_ != nullptr) {
    Invalidate();
    parent_->RemoveChildControl(*this);
  }
}

void Control::SetParent(Window* parent) {
  if (parent == parent_) return;
  if (parent_ != nullptr) {
    Invalidate();
    parent_->RemoveChildControl(*this);
  }
  parent_ = parent;
  if (parent_ != nullptr) {
    parent_->AddChildControl(*this);
    Invalidate();
  }
}

Rect Control::BoundsRect() const {
  // A control near the end of the coordinate range ends there: wrapped round, its far edge would
  // land on the other side of the window and the control would cover all of it.
  const auto end = [](int start, int extent) {
    return static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(start) + extent, INT_MIN, INT_MAX));
  };
  return {bounds_.left, bounds_.top, end(bounds_.left, width_), end(bounds_.top, height_)};
}

void Control::Invalidate() const {
  if (parent_ != nullptr && visible_) parent_->Invalidate(BoundsRect());
}

void Control::SetLeft(int left) { SetBounds(left, bounds_.top, width_, height_); }

void Control::SetTop(int top) { SetBounds(bounds_.left, top, width_, height_); }

void Control::SetBounds(int left, int top, int width, int height) {
  if (left == bounds_.left && top == bounds_.top && width == width_ && height == height_) return;
  Invalidate();
  bounds_.left = left;
  bounds_.top = top;
  width_ = width;
  height_ = height;
  Invalidate();
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  if (visible_) Invalidate();
  visible_ = visible;
  Invalidate();
}

void Shape::Paint(Canvas& canvas) const {
  canvas.pen = pen;
  canvas.brush = brush;
  const Rect r = BoundsRect();
  if (shape == ShapeType::kCircle) {
    canvas.Ellipse(r.left, r.top, r.right, r.bottom);
  } else {
    canvas.Rectangle(r.left, r.top, r.right, r.bottom);
  }
}

void Shape::ContextPopup() {
  if (onContextPopup) onContextPopup();
}

}  // namespace platform

namespace platform {

void Label::Paint(Canvas& canvas) const {
  const Rect r = BoundsRect();
  canvas.DrawText(r.left + 2, r.top + 12, text::ToUtf8(caption), kBlack, 11);
}

void Button::Paint(Canvas& canvas) const {
  const Rect r = BoundsRect();
  canvas.pen = Pen{1, 0xA0A0A0};
  canvas.brush = Brush{0xE1E1E1};
  canvas.Rectangle(r.left, r.top, r.right, r.bottom);
  // The caption in the middle: a monospace glyph of 11 pixels is about 6.6 wide and 13 high.
  const int text_width = static_cast<int>(caption.size() * 6.6);
  canvas.DrawText(r.left + std::max(2, (Width() - text_width) / 2), (r.top + r.bottom) / 2 - 7, text::ToUtf8(caption),
                  textColor, 11);
}

void Button::Click() {
  // The handler may destroy the button, and with it the handler.
  const std::function<void()> click = onClick;
  if (click) click();
}

}  // namespace platform
