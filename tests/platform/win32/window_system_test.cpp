// What the Win32 desktop does beyond the window-system test of every back end, under Wine in the
// Windows leg: the frame placed where the window says, scaled or not, and a minimised window.
#include "platform/win32/window_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/timer.h"
#include "platform/win32/native_window.h"
#include "tests/platform/window_system_test.h"

namespace platform {
namespace {

using Win32WindowSystemTest = WindowSystemTest;

// The window's position is its frame's: a window at 0, 0 shows its whole title bar on the screen,
// and the client area keeps its size below it.
TEST(Win32WindowPlacementTest, FrameAtTheWindowsPlaceClientAreaAtItsSize) {
  struct Case {
    int left, top;
    BorderStyle border;
    double scale;
    int frameLeft, frameTop, clientWidth, clientHeight;  // in screen pixels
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
    const std::string where =
        "at " + std::to_string(c.left) + ", " + std::to_string(c.top) + " scale " + std::to_string(c.scale);

    RECT frame{}, client{};
    GetWindowRect(handle, &frame);
    GetClientRect(handle, &client);
    EXPECT_EQ(frame.left, c.frameLeft) << where;
    EXPECT_EQ(frame.top, c.frameTop) << where;
    EXPECT_EQ(client.right, c.clientWidth) << where;
    EXPECT_EQ(client.bottom, c.clientHeight) << where;
    // The title bar lies above the client area, inside the frame.
    POINT origin{0, 0};
    ClientToScreen(handle, &origin);
    EXPECT_GT(origin.y, frame.top) << where;
  }
}

TEST_F(Win32WindowSystemTest, AMinimisedWindowKeepsItsPicturesSize) {
  const HWND handle = dynamic_cast<Win32NativeWindow*>(window_->Native())->Handle();
  SendMessageW(handle, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
  loop_.ProcessMessages();
  EXPECT_EQ(window_->ClientWidth(), 635);
  EXPECT_EQ(window_->GetCanvas().Height(), 299);
}

// While the user drags or sizes a window, Windows' own loop has the thread (here: the timer it
// starts, taken by our pump) and its timer runs the pass the desktop was given, or a pass of the
// loop when none was; once the move ends, neither runs.
TEST_F(Win32WindowSystemTest, TheTimerOfAMoveRunsTheGivenPassOrElseTheLoops) {
  const HWND handle = dynamic_cast<Win32NativeWindow*>(window_->Native())->Handle();
  int loop_ticks = 0, given_passes = 0;
  Timer timer(nullptr, loop_);
  timer.SetInterval(Timer::kMinimumInterval);
  timer.SetOnTimer([&] { ++loop_ticks; });
  // Pumps for up to half a second, or until `ran` says the timer of the move has run.
  const auto pump = [&](const std::function<bool()>& ran) {
    for (int i = 0; i < 50 && !ran(); ++i) {
      clock_.Advance(20'000);  // the loop's timer always due
      desktop_->WaitForInput(10'000);
      desktop_->PumpInput();
    }
  };

  SendMessageW(handle, WM_ENTERSIZEMOVE, 0, 0);
  pump([&] { return loop_ticks > 0; });
  EXPECT_GT(loop_ticks, 0) << "no pass given: the loop's own";

  desktop_->SetModalLoopPass([&] { ++given_passes; });
  loop_ticks = 0;
  pump([&] { return given_passes > 0; });
  EXPECT_GT(given_passes, 0);
  EXPECT_EQ(loop_ticks, 0) << "the given pass runs in place of the loop's";

  SendMessageW(handle, WM_EXITSIZEMOVE, 0, 0);
  given_passes = 0;
  pump([] { return false; });
  EXPECT_EQ(given_passes, 0);
  EXPECT_EQ(loop_ticks, 0);
  desktop_->SetModalLoopPass(nullptr);
}

}  // namespace
}  // namespace platform
