#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/desktop.h"
#include "platform/core/event_loop.h"
#include "platform/win32/native_window.h"

namespace platform {

class Window;

// The desktop on Windows: each window a Win32 window, its canvas copied to the client area
// with GDI. Messages become the loop's input events; waiting covers messages and the next timer
// together. Create it before the windows it serves, and let them go before it.
class Win32WindowSystem final : public Desktop {
 public:
  explicit Win32WindowSystem(EventLoop& loop);
  ~Win32WindowSystem() override;
  Win32WindowSystem(const Win32WindowSystem&) = delete;
  Win32WindowSystem& operator=(const Win32WindowSystem&) = delete;

  // How much larger than its 96-dpi pixels each window appears: 1 unless set here (the process
  // does not declare itself DPI-aware, so Windows enlarges it on a dense desktop by itself).
  void SetScale(double scale) override;
  // Gives `window` a Win32 window whose frame has the window's position and whose client area
  // has its size, hidden until the window is shown. Throws std::runtime_error when Windows cannot make it.
  void AttachTo(Window& window, bool is_form = true) override;
  bool IsOnScreen(const WindowPlace& place) const override;
  WindowPlace Bounded(const WindowPlace& place) const override;
  // The icon of the window's title bar and of the task bar.
  void SetWindowIcon(const Window& window, const std::uint32_t* argb, int size) override;
  void SetModalLoopPass(std::function<void()> pass) override { modal_loop_pass_ = std::move(pass); }

  void PumpInput() override;
  void WaitForInput(Micros timeout) override;
  void PaintAndPresent() override;

 private:
  // The monitor that shows the title bar of a window at `place`; `otherwise` (a MONITOR_DEFAULTTO
  // flag) says which when none does.
  HMONITOR MonitorUnderTitleBar(const WindowPlace& place, DWORD otherwise) const;
  static LRESULT CALLBACK WindowProc(HWND handle, UINT message, WPARAM wparam, LPARAM lparam);
  // Turns one message into input events; false leaves it to Windows' default handling.
  bool Translate(HWND handle, UINT message, WPARAM wparam, LPARAM lparam);
  // Runs `action` on the window of `handle` in its turn, if that window still exists then.
  template <typename Action>
  void PostTo(HWND handle, Action action);

  EventLoop& loop_;
  std::shared_ptr<Win32WindowTable> table_;
  HINSTANCE instance_;
  ATOM window_class_ = 0;
  // Wakes the wait when the next timer is due, to the millisecond where Windows allows.
  HANDLE wake_timer_ = nullptr;
  double scale_ = 1;
  // What the timer of Windows' own loop runs while a window is dragged or sized; null: a pass of loop_.
  std::function<void()> modal_loop_pass_;
  // Icons given to windows, destroyed with the desktop.
  std::vector<HICON> icons_;
};

}  // namespace platform
