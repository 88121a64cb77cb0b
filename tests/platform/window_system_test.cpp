// What every desktop does with the platform's windows, whatever the system under it: native
// windows at the window's place and size, the canvas on the screen, and the system's input
// turned into the window's events, in order, through the loop.
#include "tests/platform/window_system_test.h"

#include <cstdint>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/core/control.h"

namespace platform {
namespace {

using Stroke = DesktopDriver::Stroke;
using Pixels = DesktopDriver::Pixels;

constexpr std::uint16_t kAlt = 0x12;
constexpr std::uint16_t kF10 = 0x79;

TEST_F(WindowSystemTest, WindowOpensHiddenAtItsPlaceWithItsCaption) {
  EXPECT_FALSE(driver->Shown(*window));
  EXPECT_EQ(driver->ClientSize(*window), (Pixels{635, 299}));
  EXPECT_TRUE(driver->Sizeable(*window));
  EXPECT_GE(window->OuterWidth(), 635);

  window->SetCaption(u"50 ms | Client Connected! | \u00E9\u20AC\u2713");
  EXPECT_EQ(driver->Caption(*window), "50 ms | Client Connected! | \u00E9\u20AC\u2713");

  window->Show();
  EXPECT_TRUE(driver->Shown(*window));
  EXPECT_EQ(driver->FramePosition(*window), (Pixels{0, 0}));
}

TEST_F(WindowSystemTest, PresentsWhatTheCanvasHolds) {
  window->Show();
  desktop->PaintAndPresent();
  EXPECT_EQ(driver->ScreenPixel(*window, 10, 10), 0xFF0000u);  // the red background
  EXPECT_EQ(driver->ScreenPixel(*window, 300, 150), 0xFF0000u);

  Canvas& canvas = window->GetCanvas();
  canvas.pen = Pen{1, 0xFF0000};
  canvas.brush = Brush{0xFF0000};  // blue
  canvas.Rectangle(10, 10, 50, 50);
  desktop->PaintAndPresent();
  EXPECT_EQ(driver->ScreenPixel(*window, 20, 20), 0x0000FFu);
  EXPECT_EQ(driver->ScreenPixel(*window, 300, 150), 0xFF0000u);
}

TEST_F(WindowSystemTest, UnchangedCanvasIsNotCopiedAgainUntilTheScreenLosesIt) {
  window->Show();
  desktop->PaintAndPresent();
  driver->SetScreenPixel(*window, 5, 5, 0x00FF00);
  desktop->PaintAndPresent();
  EXPECT_EQ(driver->ScreenPixel(*window, 5, 5), 0x00FF00u);

  driver->Expose(*window);
  Deliver();
  desktop->PaintAndPresent();
  EXPECT_EQ(driver->ScreenPixel(*window, 5, 5), 0xFF0000u);
}

TEST_F(WindowSystemTest, ResizedWindowGetsACanvasOfItsNewSize) {
  window->Show();
  desktop->PaintAndPresent();
  driver->Resize(*window, {700, 350});
  Deliver();
  desktop->PaintAndPresent();
  ASSERT_EQ(driver->ClientSize(*window), (Pixels{700, 350}));
  EXPECT_EQ(driver->ScreenPixel(*window, 300, 150), 0xFF0000u);
  EXPECT_EQ(driver->ScreenPixel(*window, 680, 150), 0xFF0000u);
  EXPECT_EQ(driver->ScreenPixel(*window, 300, 320), 0xFF0000u);

  EXPECT_EQ(window->ClientWidth(), 700);
  EXPECT_EQ(window->ClientHeight(), 350);
  Canvas& canvas = window->GetCanvas();
  ASSERT_EQ(canvas.Width(), 700);
  ASSERT_EQ(canvas.Height(), 350);
  canvas.pen = Pen{1, 0xFF0000};
  canvas.brush = Brush{0xFF0000};  // blue
  canvas.Rectangle(660, 310, 690, 340);
  desktop->PaintAndPresent();
  EXPECT_EQ(driver->ScreenPixel(*window, 680, 320), 0x0000FFu);
}

TEST_F(WindowSystemTest, KeysArriveAsVirtualKeysWithRepeatsAsKeyDowns) {
  const struct {
    Stroke stroke;
    std::uint16_t key;
    std::vector<int> arrived;
  } rows[] = {
      {Stroke::kDown, 'W', {'W'}},
      {Stroke::kRepeat, 'W', {'W'}},  // auto-repeat: another key-down
      {Stroke::kDown, kVkShift, {kVkShift}},
      {Stroke::kUp, 'W', {-'W'}},
      {Stroke::kUp, kVkShift, {-kVkShift}},
      // Alt and F10 are the system's keys on Windows, and still the game's.
      {Stroke::kDown, kAlt, {kAlt}},
      {Stroke::kUp, kAlt, {-kAlt}},
      {Stroke::kDown, kF10, {kF10}},
      {Stroke::kUp, kF10, {-kF10}},
  };
  for (const auto& row : rows) {
    keys.clear();
    driver->Key(*window, row.stroke, row.key);
    Deliver();
    EXPECT_EQ(keys, row.arrived) << "key " << row.key << " stroke " << static_cast<int>(row.stroke);
  }
}

TEST_F(WindowSystemTest, LosingTheFocusReleasesEveryKeyStillHeldOnce) {
  driver->Key(*window, Stroke::kDown, 'W');
  driver->Key(*window, Stroke::kDown, kVkShift);
  driver->Key(*window, Stroke::kRepeat, 'W');
  driver->Key(*window, Stroke::kDown, 'D');
  driver->Key(*window, Stroke::kUp, 'D');
  driver->Focus(*window, /*gained=*/false);
  driver->Focus(*window, /*gained=*/false);
  Deliver();
  EXPECT_EQ(keys, (std::vector<int>{'W', kVkShift, 'W', 'D', -'D', -'W', -kVkShift}));
}

TEST_F(WindowSystemTest, EventsOfAWindowGoneMeanwhileAreDropped) {
  driver->Key(*window, Stroke::kDown, 'W');
  desktop->PumpInput();
  const DesktopDriver::NativeId native = driver->Native(*window);
  window.reset();
  loop.ProcessMessages();
  EXPECT_TRUE(keys.empty());
  EXPECT_FALSE(driver->Exists(native)) << "the system's window went with the window";
}

TEST_F(WindowSystemTest, WaitingForInputLosesNothing) {
  driver->Key(*window, Stroke::kDown, 'A');
  desktop->WaitForInput(50'000);
  Deliver();
  EXPECT_EQ(keys, std::vector<int>{'A'});
}

TEST_F(WindowSystemTest, FocusActivatesFormsButNotTheConsole) {
  // A window that is no form of the application, as the debug console is.
  Window console(nullptr, loop);
  int console_activations = 0;
  console.onActivate = [&] { ++console_activations; };
  desktop->AttachTo(console, /*is_form=*/false);

  driver->Focus(*window, /*gained=*/true);
  Deliver();
  EXPECT_EQ(activations, 1);
  EXPECT_EQ(loop.activeForm, window.get());

  // Away and back, or to the console and back: no activation, as the form never stopped being
  // the application's active one.
  driver->Focus(*window, /*gained=*/false);
  driver->Focus(*window, /*gained=*/true);
  driver->Focus(console, /*gained=*/true);
  driver->Focus(*window, /*gained=*/true);
  Deliver();
  EXPECT_EQ(activations, 1);
  EXPECT_EQ(console_activations, 0);
  EXPECT_EQ(loop.activeForm, window.get());
}

TEST_F(WindowSystemTest, CloseButtonAsksTheWindowAndQuitEndsTheLoop) {
  int close_requests = 0;
  window->onCloseRequest = [&] { ++close_requests; };
  driver->CloseButton(*window);
  Deliver();
  EXPECT_EQ(close_requests, 1);
  EXPECT_TRUE(driver->Exists(driver->Native(*window))) << "closing is the handler's decision";
  EXPECT_FALSE(loop.QuitRequested());

  driver->Quit();
  Deliver();
  EXPECT_TRUE(loop.QuitRequested());
}

TEST_F(WindowSystemTest, RightClickReachesTheControlUnderTheMouse) {
  Shape& shape = window->Create<Shape>(window.get());
  shape.SetBounds(56, 200, 65, 65);
  int popups = 0;
  shape.onContextPopup = [&] { ++popups; };
  driver->RightButton(*window, /*pressed=*/true, 80, 230);
  Deliver();
  EXPECT_EQ(popups, 0);  // Windows asks for the context menu on release
  driver->RightButton(*window, /*pressed=*/false, 80, 230);
  driver->RightButton(*window, /*pressed=*/false, 10, 10);  // nothing there
  Deliver();
  EXPECT_EQ(popups, 1);
}

}  // namespace
}  // namespace platform
