// The Win32 desktop, under Wine in the Windows leg: messages as Windows sends them to the window
// become the platform window's events.
#include "platform/win32/window_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/control.h"
#include "platform/core/event_loop.h"
#include "platform/win32/native_window.h"
#include "platform/core/window.h"

namespace platform {
namespace {

class Win32WindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<Window>(nullptr, loop);
    WindowSettings settings;
    settings.caption = u"Form3";
    settings.clientWidth = 635;
    settings.clientHeight = 299;
    settings.color = 0x0000FF;  // red, as Windows writes colours
    window->Apply(settings);
    window->onKeyDown = [this](std::uint16_t& key) { keys.push_back(+key); };
    window->onKeyUp = [this](std::uint16_t& key) { keys.push_back(-key); };
    window->onActivate = [this] { ++activations; };
    system.AttachTo(*window);
  }

  HWND Handle() const { return dynamic_cast<Win32NativeWindow*>(window->Native())->Handle(); }
  // Sends `message` as Windows would, then runs what it queued.
  void Send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    SendMessageW(Handle(), message, wparam, lparam);
    loop.ProcessMessages();
  }

  VirtualClock clock;
  EventLoop loop{clock};
  Win32WindowSystem system{loop};
  std::unique_ptr<Window> window;
  std::vector<int> keys;  // key-downs positive, key-ups negative
  int activations = 0;
};

TEST_F(Win32WindowSystemTest, ClientAreaOfTheWindowsSizeWithItsCaption) {
  RECT client{};
  GetClientRect(Handle(), &client);
  EXPECT_EQ(client.right, 635);
  EXPECT_EQ(client.bottom, 299);
  EXPECT_TRUE(GetWindowLongW(Handle(), GWL_STYLE) & WS_THICKFRAME);  // sizeable

  window->SetCaption(u"Status: Client Connected! \u00e9\u2713");
  wchar_t caption[64] = {};
  GetWindowTextW(Handle(), caption, 64);
  EXPECT_EQ(std::wstring(caption), L"Status: Client Connected! \u00e9\u2713");
}

// The window's position is its frame's: a window at 0, 0 shows its whole title bar on the screen,
// and the client area keeps its size below it.
TEST(Win32WindowPlacementTest, FrameAtTheWindowsPlaceClientAreaAtItsSize) {
  struct Case {
    int left, top;
    BorderStyle border;
    double scale;
    int frame_left, frame_top, client_width, client_height;  // in screen pixels
  };
  const Case cases[] = {
      {0, 0, BorderStyle::kSizeable, 1, 0, 0, 635, 299},
      {120, 80, BorderStyle::kDialog, 1, 120, 80, 635, 299},
      // Scaled: the position as well as the size, in screen pixels (both within the test's
      // 1024 x 768 screen, which Windows would otherwise shrink a window to fit).
      {0, 0, BorderStyle::kSizeable, 1.5, 0, 0, 953, 449},
      {30, 20, BorderStyle::kDialog, 1.25, 38, 25, 794, 374},
  };
  for (const Case& c : cases) {
    VirtualClock clock;
    EventLoop loop{clock};
    Win32WindowSystem system{loop};
    system.SetScale(c.scale);
    Window window(nullptr, loop);
    WindowSettings settings;
    settings.left = c.left;
    settings.top = c.top;
    settings.clientWidth = 635;
    settings.clientHeight = 299;
    settings.border = c.border;
    window.Apply(settings);
    system.AttachTo(window);
    const HWND handle = dynamic_cast<Win32NativeWindow*>(window.Native())->Handle();
    const std::string where = "at " + std::to_string(c.left) + ", " + std::to_string(c.top) + " scale " +
                              std::to_string(c.scale);

    RECT frame{}, client{};
    GetWindowRect(handle, &frame);
    GetClientRect(handle, &client);
    EXPECT_EQ(frame.left, c.frame_left) << where;
    EXPECT_EQ(frame.top, c.frame_top) << where;
    EXPECT_EQ(client.right, c.client_width) << where;
    EXPECT_EQ(client.bottom, c.client_height) << where;
    // The title bar lies above the client area, inside the frame.
    POINT origin{0, 0};
    ClientToScreen(handle, &origin);
    EXPECT_GT(origin.y, frame.top) << where;
  }
}

TEST_F(Win32WindowSystemTest, KeysArriveAsTheirVirtualKeyCodes) {
  struct Case {
    UINT message;
    WPARAM key;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {WM_KEYDOWN, 'D', {'D'}},
      {WM_KEYDOWN, 'D', {'D'}},  // auto-repeat: another key-down
      {WM_KEYUP, 'D', {-'D'}},
      {WM_KEYDOWN, VK_SHIFT, {VK_SHIFT}},
      {WM_KEYUP, VK_SHIFT, {-VK_SHIFT}},
      {WM_SYSKEYDOWN, VK_MENU, {VK_MENU}},
      {WM_SYSKEYUP, VK_MENU, {-VK_MENU}},
      {WM_KEYDOWN, VK_F10, {VK_F10}},
  };
  for (const Case& c : cases) {
    keys.clear();
    Send(c.message, c.key);
    EXPECT_EQ(keys, c.expected) << "message " << c.message << " key " << c.key;
  }
}

TEST_F(Win32WindowSystemTest, FocusLossReleasesHeldKeys) {
  Send(WM_KEYDOWN, 'D');
  Send(WM_KEYDOWN, 'W');
  keys.clear();
  Send(WM_KILLFOCUS);
  EXPECT_EQ(keys, (std::vector<int>{-'D', -'W'}));
}

TEST_F(Win32WindowSystemTest, FocusActivatesAFormOnceAndNoOtherWindow) {
  Send(WM_SETFOCUS);
  Send(WM_KILLFOCUS);
  Send(WM_SETFOCUS);
  EXPECT_EQ(activations, 1);

  Window console(nullptr, loop);
  int console_activations = 0;
  console.onActivate = [&] { ++console_activations; };
  system.AttachTo(console, /*is_form=*/false);
  SendMessageW(dynamic_cast<Win32NativeWindow*>(console.Native())->Handle(), WM_SETFOCUS, 0, 0);
  loop.ProcessMessages();
  EXPECT_EQ(console_activations, 0);
}

TEST_F(Win32WindowSystemTest, RightClickReachesTheControlUnderTheMouse) {
  Shape& shape = window->Create<Shape>(window.get());
  shape.SetBounds(56, 200, 65, 65);
  int popups = 0;
  shape.onContextPopup = [&](int, int, bool&) { ++popups; };
  Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(80, 230));
  EXPECT_EQ(popups, 0);  // Windows asks for the context menu on release
  Send(WM_RBUTTONUP, 0, MAKELPARAM(80, 230));
  EXPECT_EQ(popups, 1);
  Send(WM_RBUTTONUP, 0, MAKELPARAM(300, 50));  // nothing there
  EXPECT_EQ(popups, 1);
}

TEST_F(Win32WindowSystemTest, SizingResizesTheCanvasAndCloseAsksTheHandler) {
  Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 400));
  EXPECT_EQ(window->ClientWidth(), 800);
  EXPECT_EQ(window->GetCanvas().Height(), 400);
  Send(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));  // minimised: the picture keeps its size
  EXPECT_EQ(window->ClientWidth(), 800);

  int close_requests = 0;
  window->onCloseRequest = [&] { ++close_requests; };
  Send(WM_CLOSE);
  EXPECT_EQ(close_requests, 1);
  EXPECT_TRUE(IsWindow(Handle()));  // closing is the handler's decision
}

TEST_F(Win32WindowSystemTest, MessagesForAWindowThatWentRunNothing) {
  const HWND handle = Handle();
  SendMessageW(handle, WM_KEYDOWN, 'D', 0);  // queued, not yet run
  window.reset();
  loop.ProcessMessages();
  EXPECT_TRUE(keys.empty());
  EXPECT_FALSE(IsWindow(handle));
}

TEST_F(Win32WindowSystemTest, ThePictureReachesTheClientArea) {
  window->Show();
  system.PaintAndPresent();
  HDC dc = GetDC(Handle());
  const COLORREF pixel = GetPixel(dc, 10, 10);
  ReleaseDC(Handle(), dc);
  EXPECT_EQ(pixel, RGB(0xFF, 0, 0));
}

}  // namespace
}  // namespace platform
