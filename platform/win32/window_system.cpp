#include "platform/win32/window_system.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/desktop_scale.h"
#include "platform/core/process_end.h"
#include "platform/core/scan_codes.h"
#include "platform/win32/native_window.h"
#include "platform/core/window.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace platform {
namespace {

constexpr wchar_t kWindowClass[] = L"GameClientWindow";
// Runs the loop while Windows drags or sizes a window in a message loop of its own.
constexpr UINT_PTR kModalLoopTimer = 1;
// A wait with no timer armed still ends now and then, as the loop expects.
constexpr Micros kLongestWait = 3'600'000'000;

std::runtime_error Win32Error(const char* what) {
  return std::runtime_error(std::string(what) + ": error " + std::to_string(GetLastError()));
}

DWORD StyleOf(BorderStyle border) {
  return border == BorderStyle::kSizeable ? WS_OVERLAPPEDWINDOW : WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
}

DWORD ExtendedStyleOf(BorderStyle border) { return border == BorderStyle::kSizeable ? 0 : WS_EX_DLGMODALFRAME; }

// Where the key of a key message sits, from the scan code its data carries. A key the table does
// not know (one sent by a program without a scan code, a media key) is taken to sit where a US
// keyboard has its code.
std::uint16_t KeyPlace(std::uint16_t key, LPARAM data) {
  const auto scan_code = static_cast<std::uint8_t>((data >> 16) & 0xFF);
  const bool extended = ((data >> 24) & 1) != 0;
  const std::uint16_t place = KeyPlaceFromScanCode(scan_code, extended);
  return place != 0 ? place : key;
}

HANDLE MakeWakeTimer() {
  // Plain waitable timers, like every wait, end on the system's 15.6 ms tick; the
  // high-resolution kind (Windows 10 1803 on) ends on time, so a 60 Hz timer fires on its grid.
  HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
  return timer != nullptr ? timer : CreateWaitableTimerW(nullptr, FALSE, nullptr);
}

}  // namespace

Win32WindowSystem::Win32WindowSystem(EventLoop& loop)
    : loop_(loop), table_(std::make_shared<Win32WindowTable>()), instance_(GetModuleHandleW(nullptr)) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &Win32WindowSystem::WindowProc;
  window_class.hInstance = instance_;
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  window_class.lpszClassName = kWindowClass;
  window_class_ = RegisterClassExW(&window_class);
  if (window_class_ == 0) throw Win32Error("RegisterClassEx");
  wake_timer_ = MakeWakeTimer();
}

Win32WindowSystem::~Win32WindowSystem() {
  // Windows still alive keep their NativeWindow, which must not touch the desktop after this.
  for (const Win32WindowTable::Entry& entry : table_->Entries()) entry.native->Release();
  if (wake_timer_ != nullptr) CloseHandle(wake_timer_);
  for (HICON icon : icons_) DestroyIcon(icon);
  UnregisterClassW(kWindowClass, instance_);
}

void Win32WindowSystem::SetScale(double scale) { scale_ = ClampScale(scale); }

void Win32WindowSystem::SetWindowIcon(const Window& window, const std::uint32_t* argb, int size) {
  const auto& entries = table_->Entries();
  const auto entry = std::find_if(entries.begin(), entries.end(),
                                  [&](const Win32WindowTable::Entry& e) { return e.window == &window; });
  if (entry == entries.end()) return;
  // A top-down 32-bit DIB holds 0xAARRGGBB pixels as they are; the mask is unused when the
  // colour bitmap has alpha, but an icon needs one.
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = size;
  header.bV5Height = -size;
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP color =
      CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (color == nullptr) return;
  std::copy_n(argb, static_cast<std::size_t>(size) * static_cast<std::size_t>(size), static_cast<std::uint32_t*>(bits));
  HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = color;
  info.hbmMask = mask;
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(color);
  DeleteObject(mask);
  if (icon == nullptr) return;
  icons_.push_back(icon);
  SendMessageW(entry->handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(entry->handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

HMONITOR Win32WindowSystem::MonitorUnderTitleBar(const WindowPlace& place, DWORD otherwise) const {
  // The title bar's strip, as tall as a title bar is at the least.
  constexpr int kTitleBarHeight = 20;
  const RECT title_bar{ToScreen(place.left, scale_), ToScreen(place.top, scale_),
                       ToScreen(place.left, scale_) + std::max(ToScreen(place.clientWidth, scale_), 1),
                       ToScreen(place.top, scale_) + ToScreen(kTitleBarHeight, scale_)};
  return MonitorFromRect(&title_bar, otherwise);
}

bool Win32WindowSystem::IsOnScreen(const WindowPlace& place) const {
  return MonitorUnderTitleBar(place, MONITOR_DEFAULTTONULL) != nullptr;
}

WindowPlace Win32WindowSystem::Bounded(const WindowPlace& place) const {
  // Window coordinates are 16-bit numbers in many of the system's messages.
  constexpr int kMostWin32Window = 32'767;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorUnderTitleBar(place, MONITOR_DEFAULTTOPRIMARY), &monitor) == 0) {
    return BoundedToScreen(place, kMostWin32Window, kMostWin32Window, kMostWin32Window, scale_);
  }
  return BoundedToScreen(place, monitor.rcMonitor.right - monitor.rcMonitor.left,
                         monitor.rcMonitor.bottom - monitor.rcMonitor.top, kMostWin32Window, scale_);
}

void Win32WindowSystem::AttachTo(Window& window, bool is_form) {
  const DWORD style = StyleOf(window.Border()), extended = ExtendedStyleOf(window.Border());
  // The window's position is its frame's, as a window manager places a window on Linux: a window
  // at 0, 0 has its title bar, the game's whole status display, at the top of the screen. The
  // frame grows around the client area's size.
  RECT frame{0, 0, std::max(ToScreen(window.ClientWidth(), scale_), 1),
             std::max(ToScreen(window.ClientHeight(), scale_), 1)};
  AdjustWindowRectEx(&frame, style, FALSE, extended);
  HWND handle = CreateWindowExW(extended, kWindowClass, reinterpret_cast<const wchar_t*>(window.Caption().c_str()),
                                style, ToScreen(window.Left(), scale_), ToScreen(window.Top(), scale_),
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance_, this);
  if (handle == nullptr) throw Win32Error("CreateWindowEx");
  auto native = std::make_unique<Win32NativeWindow>(handle, table_, scale_);
  table_->Add({handle, &window, native.get(), is_form});
  window.AttachNative(std::move(native));
}

void Win32WindowSystem::PumpInput() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      loop_.PostInput([&loop = loop_] { loop.Quit(); });
      continue;
    }
    // No TranslateMessage: the client reads keys, never characters.
    DispatchMessageW(&message);
  }
}

void Win32WindowSystem::WaitForInput(Micros timeout) {
  timeout = std::clamp<Micros>(timeout, 1, kLongestWait);
  // MWMO_INPUTAVAILABLE: messages already queued but not yet read end the wait too.
  if (wake_timer_ != nullptr) {
    LARGE_INTEGER due;
    due.QuadPart = -timeout * 10;  // relative, in 100 ns units
    if (SetWaitableTimer(wake_timer_, &due, 0, nullptr, nullptr, FALSE)) {
      MsgWaitForMultipleObjectsEx(1, &wake_timer_, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      CancelWaitableTimer(wake_timer_);
      return;
    }
  }
  // Whole milliseconds, rounded up: waking before the timer is due would spin.
  MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>((timeout + 999) / 1000), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void Win32WindowSystem::PaintAndPresent() {
  for (Window* window : loop_.Windows()) {
    if (!window->Visible()) continue;
    if (window->NeedsPaint()) window->Paint();
    if (auto* native = dynamic_cast<Win32NativeWindow*>(window->Native())) {
      native->Present(window->GetCanvas(), window->BackgroundColor());
    }
  }
}

LRESULT CALLBACK Win32WindowSystem::WindowProc(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* system = reinterpret_cast<Win32WindowSystem*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
  if (system != nullptr && system->Translate(handle, message, wparam, lparam)) return 0;
  return DefWindowProcW(handle, message, wparam, lparam);
}

template <typename Action>
void Win32WindowSystem::PostTo(HWND handle, Action action) {
  loop_.PostInput([table = table_, handle, action] {
    if (const Win32WindowTable::Entry* entry = table->Find(handle)) action(*entry->window);
  });
}

bool Win32WindowSystem::Translate(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
  const Win32WindowTable::Entry* entry = table_->Find(handle);
  if (entry == nullptr) return false;
  const double scale = entry->native->Scale();
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // The virtual-key code as Windows gives it; auto-repeat arrives as more key-downs.
      const auto key = static_cast<std::uint16_t>(wparam);
      const std::uint16_t place = KeyPlace(key, lparam);
      PostTo(handle, [key, place](Window& w) { w.KeyDown(key, place); });
      // Alt+F4 still closes the window; Alt or F10 alone must not put the window in menu mode,
      // where the next keys would go to the system menu instead of the game.
      return !(message == WM_SYSKEYDOWN && key == VK_F4);
    }
    case WM_SYSCHAR:
      // Alt+Enter switches full screen; the system would answer it with a beep, as a menu key
      // that no menu has.
      return wparam == '\r';
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      const auto key = static_cast<std::uint16_t>(wparam);
      const std::uint16_t place = KeyPlace(key, lparam);
      PostTo(handle, [key, place](Window& w) { w.KeyUp(key, place); });
      return true;
    }
    case WM_RBUTTONUP: {
      // Windows asks for the context menu when the right button is released.
      const int x = PointFromScreen(GET_X_LPARAM(lparam), scale), y = PointFromScreen(GET_Y_LPARAM(lparam), scale);
      PostTo(handle, [x, y](Window& w) { w.RightClick(x, y); });
      return true;
    }
    case WM_LBUTTONUP: {
      const int x = PointFromScreen(GET_X_LPARAM(lparam), scale), y = PointFromScreen(GET_Y_LPARAM(lparam), scale);
      PostTo(handle, [x, y](Window& w) { w.LeftClick(x, y); });
      return true;
    }
    case WM_SETFOCUS:
      if (entry->isForm) PostTo(handle, [](Window& w) { w.Activate(); });
      return true;
    case WM_KILLFOCUS:
      // A key released while another window has the keyboard never reports its release here,
      // and the game would go on as if it were held.
      PostTo(handle, [](Window& w) { w.ReleaseHeldKeys(); });
      return true;
    case WM_CLOSE: PostTo(handle, [](Window& w) { w.RequestClose(); }); return true;
    case WM_ENDSESSION:
      // The user logs off or the machine shuts down: once every program has answered, Windows
      // ends the process wherever it stands. It ends here instead, once what must be done first
      // is (a recording's end line). The question before it (WM_QUERYENDSESSION) is answered
      // yes by Windows' default.
      if (wparam != FALSE) EndProcessAtOnce(0);
      return true;
    case WM_SIZE: {
      if (wparam == SIZE_MINIMIZED) return true;
      // Resized or maximised: the drawing area follows the window.
      const int width = FromScreen(LOWORD(lparam), scale), height = FromScreen(HIWORD(lparam), scale);
      PostTo(handle, [width, height](Window& w) { w.SetClientSize(width, height); });
      entry->native->MarkDamaged();
      return true;
    }
    case WM_ENTERSIZEMOVE:
      // While the user drags or sizes the window, Windows runs its own message loop inside
      // DispatchMessage and ours waits: a system timer keeps the game's timers and frames going.
      SetTimer(handle, kModalLoopTimer, USER_TIMER_MINIMUM, nullptr);
      return true;
    case WM_EXITSIZEMOVE: KillTimer(handle, kModalLoopTimer); return true;
    case WM_TIMER:
      if (wparam != kModalLoopTimer) return true;
      if (modal_loop_pass_) {
        modal_loop_pass_();
      } else {
        loop_.ProcessMessages();
        PaintAndPresent();
      }
      return true;
    case WM_ERASEBKGND: return true;  // the picture covers the whole client area
    case WM_PAINT: {
      // The canvas keeps the last picture: the exposed part is shown again from it at once.
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(handle, &paint);
      if (dc != nullptr) entry->native->Draw(dc, entry->window->GetCanvas(), entry->window->BackgroundColor());
      EndPaint(handle, &paint);
      return true;
    }
    default: return false;
  }
}

}  // namespace platform
