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
constexpr std::uint16_t kF2 = 0x71;

TEST_F(WindowSystemTest, WindowOpensHiddenAtItsPlaceWithItsCaption) {
  EXPECT_FALSE(driver_->Shown(*window_));
  EXPECT_EQ(driver_->ClientSize(*window_), (Pixels{635, 299}));
  EXPECT_TRUE(driver_->Sizeable(*window_));
  EXPECT_GE(window_->OuterWidth(), 635);

  window_->SetCaption(u"50 ms | Client Connected! | \u00E9\u20AC\u2713");
  EXPECT_EQ(driver_->Caption(*window_), "50 ms | Client Connected! | \u00E9\u20AC\u2713");

  window_->Show();
  EXPECT_TRUE(driver_->Shown(*window_));
  EXPECT_EQ(driver_->FramePosition(*window_), (Pixels{0, 0}));
}

TEST_F(WindowSystemTest, PresentsWhatTheCanvasHolds) {
  window_->Show();
  desktop_->PaintAndPresent();
  EXPECT_EQ(driver_->ScreenPixel(*window_, 10, 10), 0xFF0000u);  // the red background
  EXPECT_EQ(driver_->ScreenPixel(*window_, 300, 150), 0xFF0000u);

  Canvas& canvas = window_->GetCanvas();
  canvas.pen = Pen{1, 0xFF0000};
  canvas.brush = Brush{0xFF0000};  // blue
  canvas.Rectangle(10, 10, 50, 50);
  desktop_->PaintAndPresent();
  EXPECT_EQ(driver_->ScreenPixel(*window_, 20, 20), 0x0000FFu);
  EXPECT_EQ(driver_->ScreenPixel(*window_, 300, 150), 0xFF0000u);
}

TEST_F(WindowSystemTest, UnchangedCanvasIsNotCopiedAgainUntilTheScreenLosesIt) {
  window_->Show();
  desktop_->PaintAndPresent();
  driver_->SetScreenPixel(*window_, 5, 5, 0x00FF00);
  desktop_->PaintAndPresent();
  EXPECT_EQ(driver_->ScreenPixel(*window_, 5, 5), 0x00FF00u);

  driver_->Expose(*window_);
  Deliver();
  desktop_->PaintAndPresent();
  EXPECT_EQ(driver_->ScreenPixel(*window_, 5, 5), 0xFF0000u);
}

TEST_F(WindowSystemTest, ResizedWindowGetsACanvasOfItsNewSize) {
  window_->Show();
  desktop_->PaintAndPresent();
  driver_->Resize(*window_, {700, 350});
  Deliver();
  desktop_->PaintAndPresent();
  ASSERT_EQ(driver_->ClientSize(*window_), (Pixels{700, 350}));
  EXPECT_EQ(driver_->ScreenPixel(*window_, 300, 150), 0xFF0000u);
  EXPECT_EQ(driver_->ScreenPixel(*window_, 680, 150), 0xFF0000u);
  EXPECT_EQ(driver_->ScreenPixel(*window_, 300, 320), 0xFF0000u);

  EXPECT_EQ(window_->ClientWidth(), 700);
  EXPECT_EQ(window_->ClientHeight(), 350);
  Canvas& canvas = window_->GetCanvas();
  ASSERT_EQ(canvas.Width(), 700);
  ASSERT_EQ(canvas.Height(), 350);
  canvas.pen = Pen{1, 0xFF0000};
  canvas.brush = Brush{0xFF0000};  // blue
  canvas.Rectangle(660, 310, 690, 340);
  desktop_->PaintAndPresent();
  EXPECT_EQ(driver_->ScreenPixel(*window_, 680, 320), 0x0000FFu);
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
      // F2 shows the network graph; its code is a lower-case q's character code.
      {Stroke::kDown, kF2, {kF2}},
      {Stroke::kRepeat, kF2, {kF2}},
      {Stroke::kUp, kF2, {-kF2}},
  };
  for (const auto& row : rows) {
    keys_.clear();
    driver_->Key(*window_, row.stroke, row.key);
    Deliver();
    EXPECT_EQ(keys_, row.arrived) << "key " << row.key << " stroke " << static_cast<int>(row.stroke);
  }
}

TEST_F(WindowSystemTest, KeysArriveWithTheirPlacesWhateverTheLayout) {
  const struct {
    const char* name;
    std::uint16_t key, place;
  } rows[] = {
      {"US W", 'W', 'W'},
      {"French Z, where US keyboards have W", 'Z', 'W'},
      {"French A, where US keyboards have Q", 'A', 'Q'},
      {"Dvorak comma, where US keyboards have W", kVkOemComma, 'W'},
      {"Dvorak E, where US keyboards have D", 'E', 'D'},
      {"German Y, where US keyboards have Z", 'Y', 'Z'},
      {"Shift", kVkShift, kVkShift},
  };
  for (const auto& row : rows) {
    keys_.clear();
    places_.clear();
    driver_->KeyAt(*window_, Stroke::kDown, row.key, row.place);
    driver_->KeyAt(*window_, Stroke::kUp, row.key, row.place);
    Deliver();
    EXPECT_EQ(keys_, (std::vector<int>{row.key, -row.key})) << row.name;
    EXPECT_EQ(places_, (std::vector<int>{row.place, -row.place})) << row.name;
  }
}

// A key's code can change while it is held (the player switches layouts with another key);
// its place does not, and the key is held and released by its place.
TEST_F(WindowSystemTest, HeldKeysAreReleasedByTheirPlaces) {
  driver_->KeyAt(*window_, Stroke::kDown, 'Z', 'W');
  driver_->KeyAt(*window_, Stroke::kRepeat, 'W', 'W');
  driver_->KeyAt(*window_, Stroke::kDown, 'Q', 'A');
  driver_->KeyAt(*window_, Stroke::kUp, 'W', 'W');
  driver_->Focus(*window_, /*gained=*/false);
  Deliver();
  EXPECT_EQ(keys_, (std::vector<int>{'Z', 'W', 'Q', -'W', -'Q'}));
  EXPECT_EQ(places_, (std::vector<int>{'W', 'W', 'A', -'W', -'A'}))
      << "the W place went up once, with its own release; the focus leaving released the A place";
}

TEST_F(WindowSystemTest, LosingTheFocusReleasesEveryKeyStillHeldOnce) {
  driver_->Key(*window_, Stroke::kDown, 'W');
  driver_->Key(*window_, Stroke::kDown, kVkShift);
  driver_->Key(*window_, Stroke::kRepeat, 'W');
  driver_->Key(*window_, Stroke::kDown, 'D');
  driver_->Key(*window_, Stroke::kUp, 'D');
  driver_->Focus(*window_, /*gained=*/false);
  driver_->Focus(*window_, /*gained=*/false);
  Deliver();
  EXPECT_EQ(keys_, (std::vector<int>{'W', kVkShift, 'W', 'D', -'D', -'W', -kVkShift}));
}

TEST_F(WindowSystemTest, EventsOfAWindowGoneMeanwhileAreDropped) {
  driver_->Key(*window_, Stroke::kDown, 'W');
  desktop_->PumpInput();
  const DesktopDriver::NativeId native = driver_->Native(*window_);
  window_.reset();
  loop_.ProcessMessages();
  EXPECT_TRUE(keys_.empty());
  EXPECT_FALSE(driver_->Exists(native)) << "the system's window went with the window";
}

TEST_F(WindowSystemTest, WaitingForInputLosesNothing) {
  driver_->Key(*window_, Stroke::kDown, 'A');
  desktop_->WaitForInput(50'000);
  Deliver();
  EXPECT_EQ(keys_, std::vector<int>{'A'});
}

TEST_F(WindowSystemTest, FocusActivatesFormsButNotTheConsole) {
  // A window that is no form of the application, as the debug console is.
  Window console(nullptr, loop_);
  int console_activations = 0;
  console.onActivate = [&] { ++console_activations; };
  desktop_->AttachTo(console, /*is_form=*/false);

  driver_->Focus(*window_, /*gained=*/true);
  Deliver();
  EXPECT_EQ(activations_, 1);
  EXPECT_EQ(loop_.activeForm, window_.get());

  // Away and back, or to the console and back: no activation, as the form never stopped being
  // the application's active one.
  driver_->Focus(*window_, /*gained=*/false);
  driver_->Focus(*window_, /*gained=*/true);
  driver_->Focus(console, /*gained=*/true);
  driver_->Focus(*window_, /*gained=*/true);
  Deliver();
  EXPECT_EQ(activations_, 1);
  EXPECT_EQ(console_activations, 0);
  EXPECT_EQ(loop_.activeForm, window_.get());
}

TEST_F(WindowSystemTest, CloseButtonAsksTheWindowAndQuitEndsTheLoop) {
  int close_requests = 0;
  window_->onCloseRequest = [&] { ++close_requests; };
  driver_->CloseButton(*window_);
  Deliver();
  EXPECT_EQ(close_requests, 1);
  EXPECT_TRUE(driver_->Exists(driver_->Native(*window_))) << "closing is the handler's decision";
  EXPECT_FALSE(loop_.QuitRequested());

  driver_->Quit();
  Deliver();
  EXPECT_TRUE(loop_.QuitRequested());
}

TEST_F(WindowSystemTest, RightClickReachesTheControlUnderTheMouse) {
  Shape& shape = window_->Create<Shape>(window_.get());
  shape.SetBounds(56, 200, 65, 65);
  int popups = 0;
  shape.onContextPopup = [&] { ++popups; };
  driver_->RightButton(*window_, /*pressed=*/true, 80, 230);
  Deliver();
  EXPECT_EQ(popups, 0);  // Windows asks for the context menu on release
  driver_->RightButton(*window_, /*pressed=*/false, 80, 230);
  driver_->RightButton(*window_, /*pressed=*/false, 10, 10);  // nothing there
  Deliver();
  EXPECT_EQ(popups, 1);
}

}  // namespace
}  // namespace platform
