// What the SDL desktop does beyond the window-system test of every back end: the console as a
// window of ours, keys SDL knows and Windows has no code for, a scaled desktop, and the scale
// read from the X resources.
#include "platform/sdl/window_system.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/console_window.h"
#include "platform/core/control.h"
#include "platform/core/desktop_scale.h"
#include "tests/platform/sdl/x_server.h"
#include "tests/platform/window_system_test.h"

namespace platform {
namespace {

using SdlWindowSystemTest = WindowSystemTest;

TEST_F(SdlWindowSystemTest, AKeyWithoutAVirtualKeyIsDropped) {
  SDL_Event mute{};
  mute.type = SDL_KEYDOWN;
  mute.key.windowID = SDL_GetWindowID(SdlWindowSystem::SdlWindowOf(*window_));
  mute.key.keysym.sym = SDLK_MUTE;
  mute.key.keysym.scancode = SDL_SCANCODE_MUTE;
  ASSERT_EQ(SDL_PushEvent(&mute), 1) << SDL_GetError();
  driver_->Key(*window_, DesktopDriver::Stroke::kDown, 'W');
  Deliver();
  EXPECT_EQ(keys_, std::vector<int>{'W'});
}

TEST_F(SdlWindowSystemTest, ConsoleShowsLinesLoggedBeforeItHadAWindow) {
  ConsoleWindow console(loop_);
  console.AppendLine("HELLO WORLD");
  desktop_->AttachTo(console.GetWindow(), /*is_form=*/false);
  console.Show();
  desktop_->PaintAndPresent();
  int lit = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 200; ++x) lit += driver_->ScreenPixel(console.GetWindow(), x, y) != 0;
  }
  EXPECT_GT(lit, 20);
}

TEST_F(SdlWindowSystemTest, ShowingTheConsoleAgainRaisesItAboveTheGameWindow) {
  ConsoleWindow console(loop_);
  desktop_->AttachTo(console.GetWindow(), /*is_form=*/false);
  SDL_Window* console_sdl = SdlWindowSystem::SdlWindowOf(console.GetWindow());
  SDL_Window* game_sdl = SdlWindowSystem::SdlWindowOf(*window_);
  console.Show();
  window_->Show();  // the game window comes up over the open console
  ASSERT_TRUE(IsAbove(game_sdl, console_sdl));
  console.Show();
  EXPECT_TRUE(console.Visible());
  EXPECT_TRUE(IsAbove(console_sdl, game_sdl));
}

// A dense desktop, forced: everything twice as large on the screen, while the window and the
// mouse still speak 96-dpi pixels.
TEST(SdlScaledWindow, AtScale2ACircleIs130PixelsWideAndTheMouseMapsBack) {
  if (const char* why = WhyNoDesktop()) GTEST_SKIP() << why;
  VirtualClock clock;
  EventLoop loop(clock);
  SdlWindowSystem system(loop);
  system.SetScale(2);
  const std::unique_ptr<DesktopDriver> driver = MakeDesktopDriver();
  Window window(nullptr, loop);
  WindowSettings settings;
  settings.clientWidth = 635;
  settings.clientHeight = 299;
  window.Apply(settings);
  Shape& avatar = window.Create<Shape>(&window);
  avatar.shape = ShapeType::kCircle;
  avatar.brush.color = 0x008000;
  avatar.SetBounds(56, 200, 65, 65);
  int popups = 0;
  avatar.onContextPopup = [&] { ++popups; };
  system.AttachTo(window);
  window.Show();
  system.PaintAndPresent();

  const auto [width, height] = driver->ClientSize(window);
  EXPECT_EQ(width, 1270);
  EXPECT_EQ(height, 598);
  EXPECT_EQ(window.ClientWidth(), 635);
  int left = width, right = -1;
  for (int x = 0; x < width; ++x) {
    if (driver->ScreenPixel(window, x, 2 * (200 + 32)) != 0xF0F0F0u) {
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  EXPECT_EQ(left, 112);
  EXPECT_EQ(right - left + 1, 130);

  driver->RightButton(window, /*pressed=*/false, 2 * 56 - 1, 2 * 230);  // just left of the circle's bounds
  system.PumpInput();
  loop.ProcessMessages();
  EXPECT_EQ(popups, 0);
  driver->RightButton(window, /*pressed=*/false, 2 * 56, 2 * 230);
  system.PumpInput();
  loop.ProcessMessages();
  EXPECT_EQ(popups, 1);
}

// While the X connection is quiet SDL's pump is mostly skipped; what comes through the X server
// then must still arrive at the first pass after it.
TEST(SdlQuietConnection, InputThroughTheXServerWakesTheWaitAndArrivesAtTheNextPass) {
  if (const char* why = WhyNoDesktop()) GTEST_SKIP() << why;
  VirtualClock clock, pump_clock;
  EventLoop loop(clock);
  SdlWindowSystem system(loop, &pump_clock);
  Window window(nullptr, loop);
  int close_requests = 0;
  window.onCloseRequest = [&] { ++close_requests; };
  system.AttachTo(window);
  window.Show();
  system.PaintAndPresent();
  // What showing the window brings; the pump clock moves a spell a pass, so the last of these
  // pumps for the quiet interval at the latest, and from there on only input on the connection
  // brings a pump before the interval is up.
  for (int pass = 0; pass < 10; ++pass) {
    pump_clock.Advance(PumpRhythm::kBusySpell);
    system.WaitForInput(20'000);
    system.PumpInput();
    loop.ProcessMessages();
  }
  ASSERT_EQ(close_requests, 0);

  ASSERT_TRUE(SendCloseRequestThroughTheXServer(SdlWindowSystem::SdlWindowOf(window)));
  system.WaitForInput(10'000'000);  // returns as the request comes; the bound only stops a hang
  system.PumpInput();
  loop.ProcessMessages();
  EXPECT_EQ(close_requests, 1);
}

// A request about a window that has gone (the window manager's frame, as full screen comes and
// goes) is refused by the server: one line, and the program goes on. Xlib's own handler ends it.
TEST(SdlProtocolError, ARequestAboutAWindowThatHasGoneIsOneLineAndTheProgramGoesOn) {
  if (const char* why = WhyNoDesktop()) GTEST_SKIP() << why;
  VirtualClock clock;
  EventLoop loop(clock);
  SdlWindowSystem system(loop);
  Window window(nullptr, loop);
  system.AttachTo(window);
  window.Show();
  system.PaintAndPresent();

  testing::internal::CaptureStderr();
  const bool asked = AskAboutAWindowThatHasGone(SdlWindowSystem::SdlWindowOf(window));
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(asked);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said << "one line for each request refused";
  EXPECT_NE(said.find("The X server refused a request (BadWindow (invalid Window parameter), request 3.0"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("request 40.0"), std::string::npos) << said;
  // The program goes on, its window with it.
  system.PaintAndPresent();
  system.PumpInput();
  loop.ProcessMessages();
  EXPECT_NE(SdlWindowSystem::SdlWindowOf(window), nullptr);
}

// A saved size is bounded by the screen at the scale in force: on the 1024 x 768 Xvfb, 128 x 96
// at 8; what SDL would refuse (16384 pixels a side at most) is refused as an exception to catch.
TEST(SdlWindowBounds, ASizePastTheScreenIsBoundedAndOnePastSdlsLargestIsRefused) {
  if (const char* why = WhyNoDesktop()) GTEST_SKIP() << why;
  VirtualClock clock;
  EventLoop loop(clock);
  SdlWindowSystem system(loop);
  SDL_Rect screen;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0) << SDL_GetError();
  struct Row {
    double scale;
    WindowPlace saved, bounded;
  };
  const Row rows[] = {
      {1, {0, 0, 300, 200}, {0, 0, 300, 200}},
      {8, {0, 0, 2560, 1400}, {0, 0, screen.w / 8, screen.h / 8}},
      {2, {0, 0, 8193, 100}, {0, 0, screen.w / 2, 100}},
      {1, {0, 0, 16'384, 16'384}, {0, 0, screen.w, screen.h}},
      {1, {50'000, 0, 16'384, 10}, {50'000, 0, screen.w, 10}},  // on no screen: the first one's size
  };
  for (const Row& row : rows) {
    system.SetScale(row.scale);
    EXPECT_EQ(system.Bounded(row.saved), row.bounded) << row.scale << " " << row.saved.clientWidth;
  }
  system.SetScale(2);
  Window window(nullptr, loop);
  window.Apply({.caption = u"", .left = 0, .top = 0, .clientWidth = 8193, .clientHeight = 100});
  EXPECT_THROW(system.AttachTo(window), std::runtime_error);
  window.Apply({.caption = u"", .left = 0, .top = 0, .clientWidth = screen.w / 2, .clientHeight = 100});
  system.AttachTo(window);
  EXPECT_NE(SdlWindowSystem::SdlWindowOf(window), nullptr);
}

TEST(DesktopScale, ComesFromTheXftDpiResource) {
  struct Row {
    const char* resources;
    double scale;
  };
  const Row rows[] = {
      {"", 1},
      {"Xft.dpi:\t192\n", 2},
      {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 1.5},
      {"Xft.dpi: 120", 1.25},
      {"Xft.dpi:\t96\nXft.dpi:\t288\n", 3},  // the later line wins, as in xrdb
      {"Xft.dpi:\t72\n", 1},                 // never smaller than drawn
      {"Xft.dpi:\tlarge\n", 1},
      {"Xft.dpi:\t1e9\n", kMaxScale},
      {"*.dpi:\t192\n", 1},
  };
  for (const Row& row : rows) EXPECT_EQ(ScaleFromXResources(row.resources), row.scale) << row.resources;
  EXPECT_EQ(ClampScale(0), kMinScale);
  EXPECT_EQ(ClampScale(100), kMaxScale);
  EXPECT_EQ(ClampScale(std::numeric_limits<double>::quiet_NaN()), 1);
}

}  // namespace
}  // namespace platform
