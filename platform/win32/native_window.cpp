/*
 * Carries out a platform window's requests on its Win32 window and copies its canvas to the client
 * area with GDI. Present draws only when the canvas generation has changed or damaged_ is set,
 * while Draw paints unconditionally and also serves WM_PAINT. Sizes and positions read back from
 * the system are divided down by scale_, and the picture is enlarged by it. Once Release has
 * cleared handle_, the window operations do nothing and the queries return 0 or nullopt, so the
 * object can outlive its Win32 window.
 */
#include "platform/win32/native_window.h"

#include <algorithm>
#include <cmath>

#include "platform/core/desktop_scale.h"

namespace platform {
namespace {

// The canvas as a top-down 32-bit DIB: 0x00RRGGBB in a little-endian word is GDI's BGRX.
BITMAPINFO DibOf(const Canvas& canvas) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = canvas.Width();
  // The negative height marks the first row as the top one; a positive height would show the
  // picture upside down.
  info.bmiHeader.biHeight = -canvas.Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// Paints the client area the picture leaves free, as two strips that don't overlap. With an
// 800x600 client and a 640x480 picture, the right strip spans x 640 to 800 at full height, and the
// lower one x 0 to 640, y 480 to 600.
void FillOutside(HDC dc, const RECT& client, int width, int height, Color background) {
  // Color is 0x00BBGGRR, as a COLORREF.
  HBRUSH brush = CreateSolidBrush(background);
  if (client.right > width) {
    const RECT right{width, 0, client.right, client.bottom};
    FillRect(dc, &right, brush);
  }
  if (client.bottom > height) {
    const RECT below{0, height, std::min<LONG>(width, client.right), client.bottom};
    FillRect(dc, &below, brush);
  }
  DeleteObject(brush);
}

}  // namespace

Win32NativeWindow::Win32NativeWindow(HWND handle, std::shared_ptr<Win32WindowTable> table, double scale)
    : handle_(handle), table_(std::move(table)), scale_(scale) {}

Win32NativeWindow::~Win32NativeWindow() {
  // Out of the table first: destroying the window sends it messages (focus lost) that must
  // find nothing to run.
  table_->Remove(this);
  Release();
}

// Runs at most once to effect: after the desktop has released the window, the destructor's call
// finds handle_ null and returns.
void Win32NativeWindow::Release() {
  if (handle_ == nullptr) return;
  DestroyWindow(handle_);
  handle_ = nullptr;
}

void Win32NativeWindow::SetTitle(const std::u16string& title) {
  // wchar_t is UTF-16 on Windows.
  if (handle_ != nullptr) SetWindowTextW(handle_, reinterpret_cast<const wchar_t*>(title.c_str()));
}

void Win32NativeWindow::Show() {
  if (handle_ == nullptr) return;
  ShowWindow(handle_, SW_SHOW);
  SetForegroundWindow(handle_);
  SetFocus(handle_);
  damaged_ = true;
}

void Win32NativeWindow::Hide() {
  if (handle_ != nullptr) ShowWindow(handle_, SW_HIDE);
}

void Win32NativeWindow::Raise() {
  if (handle_ == nullptr) return;
  SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(handle_);
}

std::optional<std::pair<int, int>> Win32NativeWindow::FrameCorner() const {
  RECT r{};
  // A minimised window is refused because Windows parks it at coordinates far off the screen,
  // which are no position to report.
  if (handle_ == nullptr || IsIconic(handle_) || !GetWindowRect(handle_, &r)) return std::nullopt;
  return std::pair{PointFromScreen(r.left, scale_), PointFromScreen(r.top, scale_)};
}

void Win32NativeWindow::SetFullScreen(bool on) {
  if (handle_ == nullptr) return;
  if (on) {
    // A nonzero windowed_style_ also tells the way back that there is something to restore, so a
    // failed query below resets it to 0.
    windowed_style_ = GetWindowLongPtrW(handle_, GWL_STYLE);
    windowed_placement_.length = sizeof(windowed_placement_);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetWindowPlacement(handle_, &windowed_placement_) ||
        !GetMonitorInfoW(MonitorFromWindow(handle_, MONITOR_DEFAULTTONEAREST), &monitor)) {
      windowed_style_ = 0;
      return;
    }
    const RECT& screen = monitor.rcMonitor;
    SetWindowLongPtrW(handle_, GWL_STYLE, (windowed_style_ & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
    // The size change arrives as WM_SIZE, which the game takes as any resize.
    SetWindowPos(handle_, HWND_TOP, screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  } else {
    if (windowed_style_ == 0) return;
    SetWindowLongPtrW(handle_, GWL_STYLE, windowed_style_);
    SetWindowPlacement(handle_, &windowed_placement_);
    // Moves and sizes nothing: SWP_FRAMECHANGED makes Windows work out the frame again, since a
    // changed style alone doesn't.
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    windowed_style_ = 0;
  }
  damaged_ = true;
}

int Win32NativeWindow::OuterWidth() const {
  RECT r{};
  if (handle_ == nullptr || !GetWindowRect(handle_, &r)) return 0;
  return FromScreen(r.right - r.left, scale_);
}

int Win32NativeWindow::OuterHeight() const {
  RECT r{};
  if (handle_ == nullptr || !GetWindowRect(handle_, &r)) return 0;
  return FromScreen(r.bottom - r.top, scale_);
}

void Win32NativeWindow::Present(const Canvas& canvas, Color background) {
  if (handle_ == nullptr) return;
  // damaged_ starts true, so the first call draws whatever the canvas's generation is.
  if (!damaged_ && canvas.Generation() == presented_generation_) return;
  HDC dc = GetDC(handle_);
  if (dc == nullptr) return;  // stays damaged: the next frame tries again
  Draw(dc, canvas, background);
  ReleaseDC(handle_, dc);
  presented_generation_ = canvas.Generation();
  damaged_ = false;
}

void Win32NativeWindow::Draw(HDC dc, const Canvas& canvas, Color background) {
  RECT client{};
  GetClientRect(handle_, &client);
  // An empty canvas leaves both at 0, and FillOutside then covers the whole client area with the
  // background. WM_ERASEBKGND paints nothing, so Draw has to cover every pixel itself.
  int width = 0, height = 0;
  if (canvas.Width() > 0 && canvas.Height() > 0) {
    const BITMAPINFO info = DibOf(canvas);
    if (scale_ == 1) {
      width = std::min<int>(canvas.Width(), client.right);
      height = std::min<int>(canvas.Height(), client.bottom);
      SetDIBitsToDevice(dc, 0, 0, canvas.Width(), canvas.Height(), 0, 0, 0, canvas.Height(), canvas.Pixels(), &info,
                        DIB_RGB_COLORS);
    } else {
      // Each screen pixel takes the canvas pixel under it, as a desktop enlarges a program
      // drawn for 96 dpi.
      width = ToScreen(canvas.Width(), scale_);
      height = ToScreen(canvas.Height(), scale_);
      SetStretchBltMode(dc, COLORONCOLOR);
      StretchDIBits(dc, 0, 0, width, height, 0, 0, canvas.Width(), canvas.Height(), canvas.Pixels(), &info,
                    DIB_RGB_COLORS, SRCCOPY);
    }
  }
  FillOutside(dc, client, width, height, background);
}

}  // namespace platform
