#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/canvas/canvas.h"
#include "platform/core/component.h"

namespace platform {

class Window;

// A visible thing with bounds on a window. Moving a visible control invalidates where it was and
// where it is, so the window repaints it in its paint cycle; moving a hidden one paints nothing.
class Control : public Component {
 public:
  Control(Component* owner, Window* parent);
  ~Control() override;

  Window* Parent() const { return parent_; }
  void SetParent(Window* parent);

  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int left);
  void SetTop(int top);
  void SetBounds(int left, int top, int width, int height);
  // Right and bottom stop at the end of the 32-bit range rather than wrap round to the other side.
  Rect BoundsRect() const;

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  virtual void Paint(Canvas& canvas) const = 0;
  // A right-click inside the control; shapes raise their context-popup event.
  virtual void ContextPopup() {}
  // A left-click inside the control; buttons raise their click event.
  virtual void Click() {}

 private:
  void Invalidate() const;

  Window* parent_ = nullptr;
  struct {
    int left = 0, top = 0;
  } bounds_;
  int width_ = 65, height_ = 65;
  bool visible_ = true;
};

enum class ShapeType { kRectangle, kCircle };

class Shape : public Control {
 public:
  using Control::Control;

  ShapeType shape = ShapeType::kRectangle;
  Pen pen;
  Brush brush;
  // A right-click on the shape.
  std::function<void()> onContextPopup;

  void Paint(Canvas& canvas) const override;
  void ContextPopup() override;
};

}  // namespace platform

namespace platform {

// A line of text; only what the update notice needs.
class Label : public Control {
 public:
  using Control::Control;
  std::u16string caption;
  void Paint(Canvas& canvas) const override;
};

class Button : public Control {
 public:
  using Control::Control;
  std::u16string caption;
  Color textColor = kBlack;
  std::function<void()> onClick;
  void Paint(Canvas& canvas) const override;
  void Click() override;
};

}  // namespace platform
