// Where the game window opens when the saved place is more than the desktop can open: a size
// past the screen at the start's scale made to fit, with one line; a window the desktop refuses
// all the same opened at the layout's place, with one line, instead of ending the game.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/client_program.h"
#include "app/screenshot_files.h"
#include "app/session_seams.h"
#include "app/window_place_file.h"
#include "platform/core/desktop.h"
#include "platform/core/desktop_scale.h"
#include "platform/core/event_loop.h"
#include "platform/core/wall_clock.h"
#include "platform/headless/window_system.h"
#include "platform/socket/call_table.h"
#include "record/window_roles.h"
#include "tests/support/scripted_resolver.h"
#include "ui/game_window_layout.h"

namespace {

using platform::WindowPlace;

// A desktop of one screen at a scale, which makes windows up to SDL's largest, and refuses
// every game window wider than `refusedFrom`.
class OneScreenDesktop final : public platform::Desktop {
 public:
  OneScreenDesktop(platform::EventLoop& loop, int screen_width, int screen_height, double scale)
      : headless_(loop), screen_width_(screen_width), screen_height_(screen_height), scale_(scale) {}

  // Compared with the client width before scaling, and a width equal to it is refused too. The
  // default lies far above the widths used here, so a test that leaves it alone sees no refusal.
  int refusedFrom = 1'000'000;
  int attached = 0;

  // Only a window attached as a form can be refused. The throw comes before the count, so
  // `attached` holds successful attachments only and a refused try leaves no trace in it.
  void AttachTo(platform::Window& window, bool is_form) override {
    if (is_form && window.ClientWidth() >= refusedFrom) throw std::runtime_error("Window is too large.");
    ++attached;
  }
  void SetScale(double scale) override { scale_ = scale; }
  void SetWindowIcon(const platform::Window&, const std::uint32_t*, int) override {}
  // With each place counted as on the screen, a saved position is never a reason to move the
  // window, and the cases below turn on size alone.
  bool IsOnScreen(const WindowPlace&) const override { return true; }
  // Each side is held to the smaller of the screen and 16384 pixels, divided by the scale. On a
  // 20000-pixel screen at scale 2 the screen would allow 10000, but 16384 / 2 = 8192 is the limit
  // that counts.
  WindowPlace Bounded(const WindowPlace& place) const override {
    return platform::BoundedToScreen(place, screen_width_, screen_height_, 16'384, scale_);
  }
  void PumpInput() override {}
  void WaitForInput(platform::Micros timeout) override { headless_.WaitForInput(timeout); }
  void PaintAndPresent() override { headless_.PaintAndPresent(); }

 private:
  platform::HeadlessWindowSystem headless_;
  int screen_width_, screen_height_;
  double scale_;
};

constexpr const char* kPath = "/home/p/.config/game-client/window.conf";

// Builds the settings as if already read from kPath, so no file is needed on disk; the path
// matters only because the messages quote it.
platform::SettingsFile WindowConf(int width, int height) {
  return {platform::SettingsFile::State::kRead, kPath,
          "left = 0\ntop = 0\nwidth = " + std::to_string(width) + "\nheight = " + std::to_string(height) + "\n", ""};
}

TEST(WindowStart, ASizePastTheScreenAtTheStartsScaleIsMadeToFitWithOneLine) {
  // `opens` is in client units, before scaling: 1024 x 768 at scale 8 leaves 128 x 96. An empty
  // `message` means the saved size is kept and nothing is reported.
  struct Case {
    const char* name;
    int width, height;
    int screenWidth, screenHeight;
    double scale;
    WindowPlace opens;
    std::optional<std::string> message;
  };
  // The message quotes the saved size as written in the file, not its size in screen pixels.
  const std::string larger = std::string(kPath) + ": the window's size (";
  const Case cases[] = {
      {"on the screen", 800, 500, 1024, 768, 1, {0, 0, 800, 500}, std::nullopt},
      {"the screen's very size", 1024, 768, 1024, 768, 1, {0, 0, 1024, 768}, std::nullopt},
      {"2560 x 1400 at 8",
       2560,
       1400,
       1024,
       768,
       8,
       {0, 0, 128, 96},
       larger + "2560 x 1400) is larger than its screen shows; the window opens at 128 x 96"},
      {"8193 wide at 2",
       8193,
       500,
       1024,
       768,
       2,
       {0, 0, 512, 384},
       larger + "8193 x 500) is larger than its screen shows; the window opens at 512 x 384"},
      {"16384 square on a small screen",
       16'384,
       16'384,
       1024,
       768,
       1,
       {0, 0, 1024, 768},
       larger + "16384 x 16384) is larger than its screen shows; the window opens at 1024 x 768"},
      {"past SDL's largest window on a huge screen",
       9000,
       100,
       20'000,
       20'000,
       2,
       {0, 0, 8192, 100},
       larger + "9000 x 100) is larger than its screen shows; the window opens at 8192 x 100"},
      {"rounded down at 1.5: never a pixel past the screen",
       700,
       700,
       1024,
       1000,
       1.5,
       {0, 0, 682, 666},
       larger + "700 x 700) is larger than its screen shows; the window opens at 682 x 666"},
      {"a quarter",
       5000,
       100,
       1024,
       768,
       0.25,
       {0, 0, 4096, 100},
       larger + "5000 x 100) is larger than its screen shows; the window opens at 4096 x 100"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    platform::MonotonicClock clock;
    platform::EventLoop loop(clock);
    const OneScreenDesktop desktop(loop, test.screenWidth, test.screenHeight, test.scale);
    const ui::WindowStart start = app::ChooseWindowStart(WindowConf(test.width, test.height), desktop);
    EXPECT_EQ(start.place, test.opens);
    EXPECT_EQ(start.message, test.message);
    // Scaled back up, the chosen size must still fit: at 1.5, 1024 / 1.5 is cut to 682, which
    // covers 1023 pixels, while 683 would need 1024.5.
    EXPECT_LE(platform::ToScreen(start.place->clientWidth, test.scale), test.screenWidth);
    EXPECT_LE(platform::ToScreen(start.place->clientHeight, test.scale), test.screenHeight);
  }
}

// The client's program, its logged lines kept, against a port nothing listens on.
class ProgramOn {
 public:
  // The log callback captures `this`, so a ProgramOn has to stay where it was built. The loop
  // belongs to the caller and must outlive it.
  ProgramOn(platform::EventLoop& loop, const ui::WindowStart& start)
      : headless_(loop),
        seams_{.loopClock = clock_,
               .windowSystem = headless_,
               .inputGate = {},
               .windows = windows_,
               .timeOfDay = platform::SystemWallClock(),
               .socketCalls = platform::SystemSocketCalls(),
               .resolver = resolver_,
               .seed = 1,
               .keySettings = {},
               .rules = {},
               .logWatch = [this](std::string_view line) { lines.emplace_back(line); },
               .pictureFiles = app::SystemPictureFiles()},
        program(loop, seams_,
                {.host = u"127.0.0.1", .port = u"1", .logToStandardOutput = false, .windowStart = start}) {}

  // Declared before `program` because lines can be logged while the program is being built, and so
  // that it is still there while the program is destroyed.
  std::vector<std::string> lines;

 private:
  platform::MonotonicClock clock_;
  record::WindowRoles windows_;
  NoAddressResolver resolver_;
  platform::HeadlessWindowSystem headless_;
  app::SessionSeams seams_;

 public:
  // Declared last, so it is built after the seams and everything they are made from, and destroyed
  // before them. Moving it up would hand its constructor members that do not exist yet.
  app::ClientProgram program;
};

TEST(WindowStart, AWindowTheDesktopRefusesOpensAtTheLayoutsPlaceWithOneLine) {
  const platform::WindowSettings usual = ui::GameWindowLayout().window;
  platform::MonotonicClock clock;
  platform::EventLoop loop(clock);
  OneScreenDesktop desktop(loop, 1024, 768, 1);
  // 900 lies between the layout's width and the 1000 asked for, so the first try is refused and
  // the second, at the layout's place, goes through.
  desktop.refusedFrom = 900;
  ProgramOn on(loop, {WindowPlace{40, 30, 1000, 600}, std::nullopt});
  // Counts what construction has already logged, so that the check below sees only what AttachTo
  // adds.
  const std::size_t lines_before = on.lines.size();

  const std::optional<ui::WindowStart> fallback = on.program.AttachTo(desktop);

  const std::string line =
      "The game window cannot open at 40, 30, 1000 x 600 (Window is too large.); it opens at its usual place";
  ASSERT_TRUE(fallback.has_value());
  // An empty place stands for the layout's own, and the message is the same text that goes to the
  // log.
  EXPECT_EQ(*fallback, (ui::WindowStart{std::nullopt, line}));
  // The expected list is the earlier lines plus this one, so a second report of the same refusal
  // would fail here.
  EXPECT_EQ(on.lines, [&] {
    std::vector<std::string> expected(on.lines.begin(), on.lines.begin() + static_cast<long>(lines_before));
    expected.push_back(line);
    return expected;
  }());
  EXPECT_EQ(desktop.attached, 3) << "the error box, the console and the game window";
  const platform::Window& window = on.program.client.window;
  EXPECT_EQ((WindowPlace{window.Left(), window.Top(), window.ClientWidth(), window.ClientHeight()}),
            (WindowPlace{usual.left, usual.top, usual.clientWidth, usual.clientHeight}));
  // The canvas has to follow the window back to the layout's width; one left at 1000 would no
  // longer match it.
  EXPECT_EQ(window.GetCanvas().Width(), usual.clientWidth);
}

TEST(WindowStart, AWindowOpenedWhereTheStartSaysNeedsNoFallbackAndTheLayoutsRefusedIsThrown) {
  platform::MonotonicClock clock;
  platform::EventLoop loop(clock);
  OneScreenDesktop desktop(loop, 1024, 768, 1);
  ProgramOn opened(loop, {WindowPlace{40, 30, 1000, 600}, std::nullopt});
  EXPECT_EQ(opened.program.AttachTo(desktop), std::nullopt);
  EXPECT_EQ(opened.program.client.window.ClientWidth(), 1000);

  // The first program is still alive on its own loop, so the second gets another; both loops share
  // the clock.
  platform::EventLoop other_loop(clock);
  OneScreenDesktop refusing(other_loop, 1024, 768, 1);
  // Any form at least 1 wide is refused, the layout's included. The empty start below already asks
  // for the layout's place, so there is nothing left to fall back to and the desktop's exception
  // reaches the caller.
  refusing.refusedFrom = 1;
  ProgramOn refused(other_loop, {});
  EXPECT_THROW(refused.program.AttachTo(refusing), std::runtime_error);
}

}  // namespace
