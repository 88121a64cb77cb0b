#include "platform/sdl/window_system.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/console_window.h"
#include "platform/core/control.h"
#include "platform/core/desktop_scale.h"
#include "platform/core/event_loop.h"
#include "platform/core/window.h"
#include "tests/platform/sdl/x_stacking.h"

namespace platform {
namespace {

// 0x00RRGGBB of one pixel of a 32-bit window surface.
std::uint32_t SurfacePixel(SDL_Window* window, int x, int y) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return 0xDEADBEEF;
  const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
  const Uint32 pixel = reinterpret_cast<const Uint32*>(row)[x];
  Uint8 r, g, b;
  SDL_GetRGB(pixel, surface->format, &r, &g, &b);
  return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

void SetSurfacePixel(SDL_Window* window, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  auto* row = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
  reinterpret_cast<Uint32*>(row)[x] = SDL_MapRGB(surface->format, r, g, b);
}

// An X server resets when its last client leaves, and drops the connections made meanwhile: one
// window system held for the whole run keeps it from resetting between tests.
class DisplayHeldOpen : public ::testing::Environment {
 public:
  void SetUp() override {
    if (std::getenv("DISPLAY") != nullptr) held_.emplace(loop_);
  }
  void TearDown() override { held_.reset(); }

 private:
  VirtualClock clock_;
  EventLoop loop_{clock_};
  std::optional<SdlWindowSystem> held_;
};
::testing::Environment* const kDisplayHeldOpen = ::testing::AddGlobalTestEnvironment(new DisplayHeldOpen);

class SdlWindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (run under Xvfb)";
    system.emplace(loop);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what earlier tests' windows left behind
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
    system->AttachTo(*window);
  }

  void TearDown() override {
    window.reset();
    system.reset();
  }

  SDL_Window* Sdl() const { return SdlWindowSystem::SdlWindowOf(*window); }

  void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  void PushKey(Uint32 type, SDL_Keycode key, SDL_Scancode place, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = SDL_GetWindowID(Sdl());
    event.key.keysym.sym = key;
    event.key.keysym.scancode = place;
    event.key.repeat = repeat;
    Push(event);
  }

  void PushWindowEvent(SDL_Window* target, SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(target);
    event.window.event = what;
    Push(event);
  }

  // What SDL has, run as the loop runs it.
  void Deliver() {
    system->PumpInput();
    loop.ProcessMessages();
  }

  VirtualClock clock;
  EventLoop loop{clock};
  std::optional<SdlWindowSystem> system;
  std::unique_ptr<Window> window;
  std::vector<int> keys;  // key-downs positive, key-ups negative
  int activations = 0;
};

TEST_F(SdlWindowSystemTest, WindowOpensHiddenAtItsPlaceWithItsCaption) {
  ASSERT_NE(Sdl(), nullptr);
  EXPECT_TRUE(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_HIDDEN);
  int width = 0, height = 0;
  SDL_GetWindowSize(Sdl(), &width, &height);
  EXPECT_EQ(width, 635);
  EXPECT_EQ(height, 299);
  EXPECT_GE(window->OuterWidth(), 635);

  window->SetCaption(u"50 ms | Client Connected! | \u00E9\u20AC");
  EXPECT_STREQ(SDL_GetWindowTitle(Sdl()), "50 ms | Client Connected! | \u00E9\u20AC");

  window->Show();
  EXPECT_FALSE(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_HIDDEN);
  int x = -1, y = -1;
  SDL_GetWindowPosition(Sdl(), &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST_F(SdlWindowSystemTest, PresentsWhatTheCanvasHolds) {
  window->Show();
  system->PaintAndPresent();
  EXPECT_EQ(SurfacePixel(Sdl(), 300, 150), 0xFF0000u);  // the red background

  Canvas& canvas = window->GetCanvas();
  canvas.pen = Pen{1, 0xFF0000};
  canvas.brush = Brush{0xFF0000};  // blue
  canvas.Rectangle(10, 10, 50, 50);
  system->PaintAndPresent();
  EXPECT_EQ(SurfacePixel(Sdl(), 20, 20), 0x0000FFu);
  EXPECT_EQ(SurfacePixel(Sdl(), 300, 150), 0xFF0000u);
}

TEST_F(SdlWindowSystemTest, UnchangedCanvasIsNotCopiedAgainUntilTheScreenLosesIt) {
  window->Show();
  system->PaintAndPresent();
  SetSurfacePixel(Sdl(), 5, 5, 0, 255, 0);
  system->PaintAndPresent();
  EXPECT_EQ(SurfacePixel(Sdl(), 5, 5), 0x00FF00u);

  PushWindowEvent(Sdl(), SDL_WINDOWEVENT_EXPOSED);
  Deliver();
  system->PaintAndPresent();
  EXPECT_EQ(SurfacePixel(Sdl(), 5, 5), 0xFF0000u);
}

TEST_F(SdlWindowSystemTest, ResizedWindowGetsACanvasOfItsNewSize) {
  window->Show();
  system->PaintAndPresent();
  SDL_SetWindowSize(Sdl(), 700, 350);
  Deliver();
  system->PaintAndPresent();
  ASSERT_EQ(SDL_GetWindowSurface(Sdl())->w, 700);
  EXPECT_EQ(SurfacePixel(Sdl(), 300, 150), 0xFF0000u);
  EXPECT_EQ(SurfacePixel(Sdl(), 680, 150), 0xFF0000u);
  EXPECT_EQ(SurfacePixel(Sdl(), 300, 320), 0xFF0000u);

  EXPECT_EQ(window->ClientWidth(), 700);
  EXPECT_EQ(window->ClientHeight(), 350);
  Canvas& canvas = window->GetCanvas();
  ASSERT_EQ(canvas.Width(), 700);
  ASSERT_EQ(canvas.Height(), 350);
  canvas.pen = Pen{1, 0xFF0000};
  canvas.brush = Brush{0xFF0000};  // blue
  canvas.Rectangle(660, 310, 690, 340);
  system->PaintAndPresent();
  EXPECT_EQ(SurfacePixel(Sdl(), 680, 320), 0x0000FFu);
}

TEST_F(SdlWindowSystemTest, KeysArriveAsVirtualKeysWithRepeatsAsKeyDowns) {
  PushKey(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W);
  PushKey(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W, /*repeat=*/true);
  PushKey(SDL_KEYDOWN, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT);
  PushKey(SDL_KEYDOWN, SDLK_MUTE, SDL_SCANCODE_MUTE);  // no code: dropped
  PushKey(SDL_KEYUP, SDLK_w, SDL_SCANCODE_W);
  Deliver();
  EXPECT_EQ(keys, (std::vector<int>{0x57, 0x57, 0x10, -0x57}));
}

TEST_F(SdlWindowSystemTest, LosingTheFocusReleasesEveryKeyStillHeldOnce) {
  PushKey(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W);
  PushKey(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
  PushKey(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W, /*repeat=*/true);
  PushKey(SDL_KEYDOWN, SDLK_d, SDL_SCANCODE_D);
  PushKey(SDL_KEYUP, SDLK_d, SDL_SCANCODE_D);
  PushWindowEvent(Sdl(), SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(Sdl(), SDL_WINDOWEVENT_FOCUS_LOST);
  Deliver();
  EXPECT_EQ(keys, (std::vector<int>{0x57, 0x10, 0x57, 0x44, -0x44, -0x57, -0x10}));
}

TEST_F(SdlWindowSystemTest, EventsOfAWindowGoneMeanwhileAreDropped) {
  PushKey(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W);
  system->PumpInput();
  window.reset();
  loop.ProcessMessages();
  EXPECT_TRUE(keys.empty());
}

TEST_F(SdlWindowSystemTest, WaitingForInputLosesNothing) {
  PushKey(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
  system->WaitForInput(50'000);
  Deliver();
  EXPECT_EQ(keys, std::vector<int>{0x41});
}

TEST_F(SdlWindowSystemTest, FocusActivatesFormsButNotTheConsole) {
  ConsoleWindow console(loop);
  system->AttachTo(console.GetWindow(), /*is_form=*/false);
  SDL_Window* console_sdl = SdlWindowSystem::SdlWindowOf(console.GetWindow());
  ASSERT_NE(console_sdl, nullptr);

  PushWindowEvent(Sdl(), SDL_WINDOWEVENT_FOCUS_GAINED);
  Deliver();
  EXPECT_EQ(activations, 1);
  EXPECT_EQ(loop.active_form, window.get());

  // To the console and back: no activation, as the console is no window of the application.
  PushWindowEvent(console_sdl, SDL_WINDOWEVENT_FOCUS_GAINED);
  PushWindowEvent(Sdl(), SDL_WINDOWEVENT_FOCUS_GAINED);
  Deliver();
  EXPECT_EQ(activations, 1);
  EXPECT_EQ(loop.active_form, window.get());
}

TEST_F(SdlWindowSystemTest, ConsoleShowsLinesLoggedBeforeItHadAWindow) {
  ConsoleWindow console(loop);
  console.AppendLine("HELLO WORLD");
  system->AttachTo(console.GetWindow(), /*is_form=*/false);
  console.Show();
  system->PaintAndPresent();
  SDL_Window* console_sdl = SdlWindowSystem::SdlWindowOf(console.GetWindow());
  int lit = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 200; ++x) lit += SurfacePixel(console_sdl, x, y) != 0;
  }
  EXPECT_GT(lit, 20);
}

TEST_F(SdlWindowSystemTest, ShowingTheConsoleAgainRaisesItAboveTheGameWindow) {
  ConsoleWindow console(loop);
  system->AttachTo(console.GetWindow(), /*is_form=*/false);
  SDL_Window* console_sdl = SdlWindowSystem::SdlWindowOf(console.GetWindow());
  console.Show();
  window->Show();  // the game window comes up over the open console
  ASSERT_TRUE(IsAbove(Sdl(), console_sdl));
  console.Show();
  EXPECT_TRUE(console.Visible());
  EXPECT_TRUE(IsAbove(console_sdl, Sdl()));
}

TEST_F(SdlWindowSystemTest, CloseButtonAsksTheWindowAndQuitEndsTheLoop) {
  int close_requests = 0;
  window->onCloseRequest = [&] { ++close_requests; };
  PushWindowEvent(Sdl(), SDL_WINDOWEVENT_CLOSE);
  Deliver();
  EXPECT_EQ(close_requests, 1);
  EXPECT_FALSE(loop.QuitRequested());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  Deliver();
  EXPECT_TRUE(loop.QuitRequested());
}

TEST_F(SdlWindowSystemTest, RightClickReachesTheControlUnderTheMouse) {
  Shape& shape = window->Create<Shape>(window.get());
  shape.SetBounds(56, 200, 65, 65);
  int popups = 0;
  shape.onContextPopup = [&](int, int, bool&) { ++popups; };
  auto push_right_button = [&](Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = SDL_GetWindowID(Sdl());
    event.button.button = SDL_BUTTON_RIGHT;
    event.button.x = x;
    event.button.y = y;
    Push(event);
  };
  push_right_button(SDL_MOUSEBUTTONDOWN, 80, 230);
  Deliver();
  EXPECT_EQ(popups, 0);  // Windows asks for the context menu on release
  push_right_button(SDL_MOUSEBUTTONUP, 80, 230);
  push_right_button(SDL_MOUSEBUTTONUP, 10, 10);
  Deliver();
  EXPECT_EQ(popups, 1);
}

// A dense desktop, forced: everything twice as large on the screen, while the window and the
// mouse still speak 96-dpi pixels.
TEST(SdlScaledWindow, AtScale2ACircleIs130PixelsWideAndTheMouseMapsBack) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (run under Xvfb)";
  VirtualClock clock;
  EventLoop loop(clock);
  SdlWindowSystem system(loop);
  system.SetScale(2);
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
  avatar.onContextPopup = [&](int, int, bool&) { ++popups; };
  system.AttachTo(window);
  window.Show();
  system.PaintAndPresent();
  SDL_Window* sdl = SdlWindowSystem::SdlWindowOf(window);

  int width = 0, height = 0;
  SDL_GetWindowSize(sdl, &width, &height);
  EXPECT_EQ(width, 1270);
  EXPECT_EQ(height, 598);
  EXPECT_EQ(window.ClientWidth(), 635);
  int left = width, right = -1;
  for (int x = 0; x < width; ++x) {
    if (SurfacePixel(sdl, x, 2 * (200 + 32)) != 0xF0F0F0u) {
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  EXPECT_EQ(left, 112);
  EXPECT_EQ(right - left + 1, 130);

  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONUP;
  click.button.windowID = SDL_GetWindowID(sdl);
  click.button.button = SDL_BUTTON_RIGHT;
  click.button.x = 2 * 56 - 1;  // just left of the circle's bounds
  click.button.y = 2 * 230;
  SDL_PushEvent(&click);
  system.PumpInput();
  loop.ProcessMessages();
  EXPECT_EQ(popups, 0);
  click.button.x = 2 * 56;
  SDL_PushEvent(&click);
  system.PumpInput();
  loop.ProcessMessages();
  EXPECT_EQ(popups, 1);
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
      {"Xft.dpi:\t72\n", 1},                   // never smaller than drawn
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
