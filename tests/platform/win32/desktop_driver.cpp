// The window-system test on Win32, under Wine in the Windows leg: input posted to the window's
// message queue as Windows posts it, and the screen read through the window's device context.
#include <windows.h>

#include <string>

#include "platform/core/scan_codes.h"
#include "platform/win32/native_window.h"
#include "tests/platform/window_system_test.h"
#include "text/codepage.h"

namespace platform {
namespace {

// The scan code, and whether it follows an E0 byte (bit 24 of the key data), of the key at
// `place` on a PC keyboard.
LPARAM ScanCodeData(std::uint16_t place) {
  for (int extended = 0; extended <= 1; ++extended) {
    for (int scan_code = 1; scan_code <= 0xFF; ++scan_code) {
      if (KeyPlaceFromScanCode(static_cast<std::uint8_t>(scan_code), extended != 0) == place) {
        return static_cast<LPARAM>(scan_code) << 16 | static_cast<LPARAM>(extended) << 24;
      }
    }
  }
  ADD_FAILURE() << "no scan code for the place " << place;
  return 0;
}

class Win32Driver final : public DesktopDriver {
 public:
  void KeyAt(const Window& window, Stroke stroke, std::uint16_t virtual_key, std::uint16_t place) override {
    // Alt and F10 come as the system's keys. The key data says an auto-repeat's key was down
    // already, and a release's was down and now goes up.
    const bool system_key = virtual_key == VK_MENU || virtual_key == VK_F10;
    const bool up = stroke == Stroke::kUp;
    const UINT message = system_key ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
    const LPARAM data = 1 | ScanCodeData(place) | (stroke == Stroke::kDown ? 0 : 1 << 30) | (up ? 1u << 31 : 0);
    Post(window, message, virtual_key, data);
  }
  void RightButton(const Window& window, bool pressed, int x, int y) override {
    Post(window, pressed ? WM_RBUTTONDOWN : WM_RBUTTONUP, pressed ? MK_RBUTTON : 0, MAKELPARAM(x, y));
  }
  void Focus(const Window& window, bool gained) override { Post(window, gained ? WM_SETFOCUS : WM_KILLFOCUS); }
  void CloseButton(const Window& window) override { Post(window, WM_CLOSE); }
  void Quit() override { PostQuitMessage(0); }
  // Windows sends the window its new size from inside the call.
  void Resize(const Window& window, Pixels size) override {
    RECT frame{}, client{};
    GetWindowRect(Handle(window), &frame);
    GetClientRect(Handle(window), &client);
    SetWindowPos(Handle(window), nullptr, 0, 0, size.first + (frame.right - frame.left) - client.right,
                 size.second + (frame.bottom - frame.top) - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The next pass over the message queue brings the paint message.
  void Expose(const Window& window) override { InvalidateRect(Handle(window), nullptr, FALSE); }

  bool Shown(const Window& window) override { return IsWindowVisible(Handle(window)); }
  std::string Caption(const Window& window) override {
    wchar_t caption[128] = {};
    GetWindowTextW(Handle(window), caption, 128);
    return text::ToUtf8(reinterpret_cast<const char16_t*>(caption));
  }
  Pixels ClientSize(const Window& window) override {
    RECT client{};
    GetClientRect(Handle(window), &client);
    return {client.right, client.bottom};
  }
  Pixels FramePosition(const Window& window) override {
    RECT frame{};
    GetWindowRect(Handle(window), &frame);
    return {frame.left, frame.top};
  }
  bool Sizeable(const Window& window) override { return GetWindowLongW(Handle(window), GWL_STYLE) & WS_THICKFRAME; }
  std::uint32_t ScreenPixel(const Window& window, int x, int y) override {
    const HDC dc = GetDC(Handle(window));
    const COLORREF pixel = GetPixel(dc, x, y);
    ReleaseDC(Handle(window), dc);
    return (std::uint32_t{GetRValue(pixel)} << 16) | (std::uint32_t{GetGValue(pixel)} << 8) | GetBValue(pixel);
  }
  void SetScreenPixel(const Window& window, int x, int y, std::uint32_t rgb) override {
    const HDC dc = GetDC(Handle(window));
    SetPixel(dc, x, y, RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    ReleaseDC(Handle(window), dc);
  }
  NativeId Native(const Window& window) override { return reinterpret_cast<NativeId>(Handle(window)); }
  bool Exists(NativeId native) override { return IsWindow(reinterpret_cast<HWND>(native)); }

 private:
  static HWND Handle(const Window& window) { return dynamic_cast<Win32NativeWindow*>(window.Native())->Handle(); }
  static void Post(const Window& window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    ASSERT_TRUE(PostMessageW(Handle(window), message, wparam, lparam)) << GetLastError();
  }
};

}  // namespace

// A Windows program always runs on a desktop.
const char* WhyNoDesktop() { return nullptr; }

std::unique_ptr<DesktopDriver> MakeDesktopDriver() { return std::make_unique<Win32Driver>(); }

}  // namespace platform
