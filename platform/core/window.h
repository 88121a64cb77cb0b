#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/core/component.h"
#include "platform/core/virtual_keys.h"
#include "platform/core/window_input.h"

namespace platform {

class Control;
class EventLoop;

// The desktop's side of a window, made by the back end of the build (platform/sdl,
// platform/win32); a window without a desktop (headless, in tests and benchmarks) has none.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual void SetTitle(const std::u16string& title) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Brings a shown window above the others.
  virtual void Raise() {}
  // The whole screen the window is on, without a frame, or back to the size and place it had
  // before. The system reports the new client size as it reports any resize.
  virtual void SetFullScreen(bool /*on*/) {}
  // Outer size, frame and title bar included.
  virtual int OuterWidth() const = 0;
  virtual int OuterHeight() const = 0;
  // Where the frame's top-left corner, title bar included, is on the desktop now, in 96-dpi
  // pixels; none when the system cannot say, or the window is minimised.
  virtual std::optional<std::pair<int, int>> FrameCorner() const { return std::nullopt; }
};

enum class BorderStyle { kSizeable, kDialog };

// Where a window is on the desktop: its frame's top-left corner, title bar included, and the size
// of its client area, in 96-dpi pixels.
struct WindowPlace {
  int left = 0, top = 0;
  int clientWidth = 0, clientHeight = 0;
  bool operator==(const WindowPlace&) const = default;
};

struct WindowSettings {
  std::u16string caption;
  int left = 0, top = 0;
  int clientWidth = 0, clientHeight = 0;
  Color color = kBtnFace;
  BorderStyle border = BorderStyle::kSizeable;
};

// A top-level window: owns its components, paints its background and visible controls in its
// paint cycle, and raises its events: creation, activation, keys.
class Window : public Component {
 public:
  Window(Component* owner, EventLoop& loop);
  ~Window() override;

  EventLoop& Loop() const { return loop_; }
  void Apply(const WindowSettings& settings);
  // Attached by the desktop (Desktop::AttachTo); absent without one.
  void AttachNative(std::unique_ptr<NativeWindow> native);
  NativeWindow* Native() const { return native_.get(); }

  const std::u16string& Caption() const { return caption_; }
  // An unchanged caption leaves the window untouched.
  void SetCaption(const std::u16string& caption);
  // How often the caption really changed; an unchanged text must cost nothing.
  std::uint64_t CaptionWrites() const { return caption_writes_; }

  // Where the window's frame starts, title bar included, on the desktop.
  int Left() const { return settings_.left; }
  int Top() const { return settings_.top; }
  int ClientWidth() const { return settings_.clientWidth; }
  int ClientHeight() const { return settings_.clientHeight; }
  // Outer size: from the window system when there is one, else the frame of a default
  // Windows 10 desktop around the client area.
  int OuterWidth() const;
  int OuterHeight() const;
  // Where the window is now, as its native window says: none without one, or while minimised;
  // in full screen, where it was before.
  std::optional<WindowPlace> Place() const;
  Color BackgroundColor() const { return settings_.color; }
  BorderStyle Border() const { return settings_.border; }

  Canvas& GetCanvas() { return canvas_; }
  const Canvas& GetCanvas() const { return canvas_; }

  std::function<void()> onCreate;
  std::function<void()> onActivate;
  // A key's code, as the keyboard layout gives it, and its place on the keyboard
  // (virtual_keys.h).
  std::function<void(std::uint16_t key, std::uint16_t place)> onKeyDown;
  std::function<void(std::uint16_t key, std::uint16_t place)> onKeyUp;

  bool Visible() const { return visible_; }
  void Show();
  void Hide();
  // Above every other window; shown first if hidden.
  void Raise();

  // Asks the window system for the whole screen, or for the window's earlier size and place;
  // the size it gives comes back as a resize (SetClientSize), as any other does. Without a
  // window system only the wish is kept.
  void SetFullScreen(bool on);
  bool FullScreen() const { return full_screen_; }

  // Whether the key at `place` is down on this window now.
  bool KeyHeld(std::uint16_t place) const;

  // The window system gave the client area a new size: the canvas follows it and is repainted.
  void SetClientSize(int client_width, int client_height);

  // Input from the window system, each run as its own event and first shown to the loop's
  // window input gate (EventLoop::windowInputGate).
  void KeyDown(std::uint16_t key, std::uint16_t place);
  void KeyUp(std::uint16_t key, std::uint16_t place);
  // The keyboard focus went elsewhere: a key still held would never see its release here, so
  // each one is released now, with its key-up event (the code and place it went down with).
  void ReleaseHeldKeys();
  void RightClick(int x, int y);
  void LeftClick(int x, int y);
  // The window became the application's focused window.
  void Activate();
  // The system shows the window again (shown, uncovered): all of it is painted anew.
  void Expose();
  // The user asked to close the window: runs onCloseRequest.
  void RequestClose();
  std::function<void()> onCloseRequest;

  // Paint cycle.
  void Invalidate(const Rect& area);
  bool NeedsPaint() const { return !invalid_.Empty(); }
  void Paint();

  // Controls whose parent is this window, in the order they were parented.
  void AddChildControl(Control& control);
  void RemoveChildControl(Control& control);

 private:
  friend void ApplyInput(Window& window, const WindowInput& input);
  Control* ControlAt(int x, int y) const;
  bool Admit(const WindowInput& input);
  void Perform(const WindowInput& input);
  struct HeldKey {
    std::uint16_t key;
    std::uint16_t place;
  };
  void ReleaseKey(std::uint16_t key, std::uint16_t place);

  EventLoop& loop_;
  WindowSettings settings_;
  std::u16string caption_;
  std::uint64_t caption_writes_ = 0;
  std::unique_ptr<NativeWindow> native_;
  Canvas canvas_;
  std::vector<Control*> controls_;
  // Keys pressed here and not yet released, in the order they went down, one per place: the
  // code a key gives can change while it is held (the player switches layouts), its place not.
  std::vector<HeldKey> held_keys_;
  Rect invalid_;
  bool visible_ = false;
  bool full_screen_ = false;
  std::optional<WindowPlace> windowed_place_;
};

}  // namespace platform
