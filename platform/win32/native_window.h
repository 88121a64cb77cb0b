#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "platform/canvas/canvas.h"
#include "platform/core/window.h"
#include "platform/core/window_table.h"

namespace platform {

class Win32NativeWindow;

// Messages name their window by its handle.
using Win32WindowTable = WindowTable<HWND, Win32NativeWindow>;

// A platform window's Win32 window. Frames go to its client area through GDI, copied from the
// canvas's 32-bit pixels, which are a top-down DIB's layout as they are. On a scaled desktop the
// client area is `scale` times the platform window's size, and so is the picture of its canvas.
class Win32NativeWindow final : public NativeWindow {
 public:
  Win32NativeWindow(HWND handle, std::shared_ptr<Win32WindowTable> table, double scale);
  ~Win32NativeWindow() override;
  Win32NativeWindow(const Win32NativeWindow&) = delete;
  Win32NativeWindow& operator=(const Win32NativeWindow&) = delete;

  void SetTitle(const std::u16string& title) override;
  void Show() override;
  void Hide() override;
  void Raise() override;
  // A borderless window covering the monitor the window is most on; back, the style and
  // placement it had before.
  void SetFullScreen(bool on) override;
  // In 96-dpi pixels, like everything the platform window sees.
  int OuterWidth() const override;
  int OuterHeight() const override;
  std::optional<std::pair<int, int>> FrameCorner() const override;

  // Copies the canvas to the screen if it was drawn on since the last time or the screen lost
  // the pixels; an unchanged canvas costs nothing. Where the window is larger than the canvas
  // it shows `background`.
  void Present(const Canvas& canvas, Color background);
  // Copies the canvas onto `dc`, the client area's device context, whatever changed.
  void Draw(HDC dc, const Canvas& canvas, Color background);
  // The screen lost what it showed (exposed, resized).
  void MarkDamaged() { damaged_ = true; }
  // The desktop is going before the platform window: the Win32 window goes now.
  void Release();
  HWND Handle() const { return handle_; }
  double Scale() const { return scale_; }

 private:
  HWND handle_;
  std::shared_ptr<Win32WindowTable> table_;
  double scale_;
  std::uint64_t presented_generation_ = 0;
  bool damaged_ = true;
  // What full screen replaced, to put back.
  LONG_PTR windowed_style_ = 0;
  WINDOWPLACEMENT windowed_placement_{};
};

}  // namespace platform
