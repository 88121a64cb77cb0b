#pragma once

// The window system of the real program: one back end per system, chosen by the build
// (platform/sdl gives SDL2 windows, platform/win32 Win32 windows drawn with GDI).
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/event_loop.h"
#include "platform/core/window.h"

namespace platform {

class Desktop : public WindowSystem {
 public:
  // Gives `window` a native window whose frame's top-left corner is at the window's position and
  // whose client area has its client size, hidden until the window is shown. Focus on a form
  // activates it; a window that is no form (the debug console) takes the focus without any
  // activation. Throws std::runtime_error when the system cannot make it.
  virtual void AttachTo(Window& window, bool is_form) = 0;
  // Enlarges the windows attached from now on, and their pictures, by `scale`, instead of the
  // desktop's own scale factor; positions stay in 96-dpi pixels.
  virtual void SetScale(double scale) = 0;
  // The picture the desktop shows for `window` in its title bar and task switcher: `size` rows
  // of `size` pixels, 0xAARRGGBB with straight alpha.
  virtual void SetWindowIcon(const Window& window, const std::uint32_t* argb, int size) = 0;
  // Whether a window at `place` would have its title bar on one of the screens now, enough of it
  // to take hold of: a screen unplugged or a smaller one since may leave it out of reach.
  virtual bool IsOnScreen(const WindowPlace& place) const = 0;
  // `place` with its client area no larger than the screen under its title bar (the first screen
  // when none is) shows, nor than the system makes a window, at the scale in force. A desktop
  // that knows of no bound gives `place` back.
  virtual WindowPlace Bounded(const WindowPlace& place) const { return place; }
  // While the user drags or sizes a window, Windows holds the thread in a message loop of its
  // own, entered from inside PumpInput or WaitForInput, and a timer there calls `pass` about every
  // 10 to 16 ms. With none set, that timer runs the loop's waiting events and presents, so the
  // game goes on. A desktop whose system has no such loop never calls it.
  virtual void SetModalLoopPass(std::function<void()> pass) { (void)pass; }
};

// Whether this session names a desktop to open windows on at all; when not, the program says so
// without trying (a text console, ssh without a forwarded display).
bool HasGraphicalSession();

// The desktop of this system, serving `loop`; create it before the windows it serves, and let
// them go before it. Throws std::runtime_error when there is no display to open.
std::unique_ptr<Desktop> OpenDesktop(EventLoop& loop);

}  // namespace platform
