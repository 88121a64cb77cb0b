// F11 and Alt+Enter: the game window asks the window system for the whole screen and back,
// the game area follows the size the system reports, and the status line is drawn over the top
// of the game area while the window is in full screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/virtual_keys.h"
#include "tests/support/headless_client_helpers.h"
#include "tests/support/scripted_screen.h"
#include "ui/status_line.h"
#include "ui/status_title.h"

namespace {

constexpr std::uint16_t kF11 = platform::kVkF1 + 10, kEnter = platform::kVkReturn, kAlt = platform::kVkAlt;
constexpr std::uint16_t kCtrl = platform::kVkControl, kD = 'D';
constexpr int kScreenWidth = 1280, kScreenHeight = 720;

struct Stroke {
  bool down;
  std::uint16_t key;
};

struct KeyCase {
  const char* name;
  std::vector<Stroke> strokes;
  bool fullScreen;
  int switches;
};

TEST(FullScreen, F11AndAltEnterSwitchItOnceAPress) {
  const KeyCase cases[] = {
      {"F11", {{true, kF11}}, true, 1},
      {"F11's auto-repeat switches once", {{true, kF11}, {true, kF11}, {true, kF11}}, true, 1},
      {"F11 twice is back", {{true, kF11}, {false, kF11}, {true, kF11}}, false, 2},
      {"Alt+Enter", {{true, kAlt}, {true, kEnter}}, true, 1},
      {"Alt+Enter held", {{true, kAlt}, {true, kEnter}, {true, kEnter}}, true, 1},
      {"Alt+Enter twice with Alt held", {{true, kAlt}, {true, kEnter}, {false, kEnter}, {true, kEnter}}, false, 2},
      {"Enter alone", {{true, kEnter}}, false, 0},
      {"Enter after Alt's release", {{true, kAlt}, {false, kAlt}, {true, kEnter}}, false, 0},
      {"Ctrl+Enter", {{true, kCtrl}, {true, kEnter}}, false, 0},
      {"Alt alone", {{true, kAlt}}, false, 0},
  };
  for (const KeyCase& test : cases) {
    SCOPED_TRACE(test.name);
    HeadlessClient game;
    app::GameWindow& window = game.Window();
    auto screen = std::make_unique<ScriptedScreen>(window, kScreenWidth, kScreenHeight);
    ScriptedScreen& system = *screen;
    window.AttachNative(std::move(screen));
    game.Activate();
    for (const Stroke& stroke : test.strokes) {
      stroke.down ? window.KeyDown(stroke.key, stroke.key) : window.KeyUp(stroke.key, stroke.key);
    }
    game.RunForMs(17);
    EXPECT_EQ(window.FullScreen(), test.fullScreen);
    EXPECT_EQ(system.Switches(), test.switches);
    EXPECT_EQ(window.ClientWidth(), test.fullScreen ? kScreenWidth : ui::GameWindowLayout().window.clientWidth);
    EXPECT_TRUE(game.errors.empty());
  }
}

// The place the window keeps for the next start is where it was before full screen, not the
// screen it fills: closed in full screen, it opens as a window again.
TEST(FullScreen, TheWindowsPlaceIsTheOneFromBefore) {
  HeadlessClient game;
  app::GameWindow& window = game.Window();
  window.AttachNative(std::make_unique<ScriptedScreen>(window, kScreenWidth, kScreenHeight));
  game.Activate();
  const platform::WindowSettings layout = ui::GameWindowLayout().window;
  const platform::WindowPlace windowed{ScriptedScreen::kWindowedLeft, ScriptedScreen::kWindowedTop, layout.clientWidth,
                                       layout.clientHeight};
  EXPECT_EQ(window.Place(), windowed);
  window.KeyDown(kF11, kF11);
  window.KeyUp(kF11, kF11);
  game.RunForMs(17);
  ASSERT_TRUE(window.FullScreen());
  ASSERT_EQ(window.ClientWidth(), kScreenWidth);
  EXPECT_EQ(window.Place(), windowed);
  window.KeyDown(kF11, kF11);
  game.RunForMs(17);
  ASSERT_FALSE(window.FullScreen());
  EXPECT_EQ(window.Place(), windowed);
}

std::vector<std::uint32_t> PixelsOf(const platform::Canvas& canvas) {
  const std::uint32_t* pixels = canvas.Pixels();
  return {pixels, pixels + static_cast<std::size_t>(canvas.Width()) * canvas.Height()};
}

// How bright a pixel's brightest channel is.
int Brightness(std::uint32_t pixel) {
  return static_cast<int>(std::max({pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF}));
}

TEST(FullScreen, TheStatusLineIsDrawnOverTheTopAndTheTitleStaysSet) {
  HeadlessClient game;
  app::GameWindow& window = game.Window();
  auto screen = std::make_unique<ScriptedScreen>(window, kScreenWidth, kScreenHeight);
  ScriptedScreen& system = *screen;
  window.AttachNative(std::move(screen));
  game.Activate();
  game.RunForMs(100);
  const std::vector<std::uint32_t> windowed = PixelsOf(window.GetCanvas());
  const int windowed_width = window.ClientWidth(), windowed_height = window.ClientHeight();

  window.KeyDown(kF11, kF11);
  window.KeyUp(kF11, kF11);
  game.RunForMs(100);
  ASSERT_EQ(window.ClientWidth(), kScreenWidth);
  ASSERT_EQ(window.GetCanvas().Width(), kScreenWidth) << "the game area follows the screen";
  EXPECT_EQ(window.Caption(), ui::StatusTitle(game.State())) << "the title is still set";
  EXPECT_EQ(system.Title(), window.Caption());

  // The band darkens the whole top of the game area, the light text over it; below the band the
  // picture is the windowed one, grown to the screen's size.
  const platform::Canvas& canvas = window.GetCanvas();
  const std::vector<std::uint32_t> full = PixelsOf(canvas);
  int light_in_band = 0;
  for (int x = 0; x < kScreenWidth; ++x) {
    for (int y = 0; y < ui::kStatusLineHeight; ++y) {
      const int brightness = Brightness(full[static_cast<std::size_t>(y) * kScreenWidth + x]);
      if (brightness >= 0xC0) ++light_in_band;
    }
    const int band_bottom = Brightness(full[static_cast<std::size_t>(ui::kStatusLineHeight - 1) * kScreenWidth + x]);
    ASSERT_LT(band_bottom, 0x60) << "dark across the whole width, at " << x;
  }
  EXPECT_GT(light_in_band, 200) << "the status line's glyphs";
  for (int y = ui::kStatusLineHeight; y < windowed_height; ++y) {
    for (int x = 0; x < windowed_width; ++x) {
      ASSERT_EQ(full[static_cast<std::size_t>(y) * kScreenWidth + x],
                windowed[static_cast<std::size_t>(y) * windowed_width + x])
          << x << "," << y;
    }
  }

  // Back in a window: its size, and its picture without the line.
  window.KeyDown(kF11, kF11);
  window.KeyUp(kF11, kF11);
  game.RunForMs(100);
  EXPECT_FALSE(window.FullScreen());
  EXPECT_EQ(window.ClientWidth(), windowed_width);
  EXPECT_EQ(window.ClientHeight(), windowed_height);
  EXPECT_EQ(PixelsOf(window.GetCanvas()), windowed);
  EXPECT_TRUE(game.errors.empty());
}

TEST(FullScreen, TheStatusLineFollowsTheTitleAndTheWidth) {
  HeadlessClient game;
  app::GameWindow& window = game.Window();
  game.Activate();
  window.KeyDown(kF11, kF11);
  // Without a window system nothing reports a size: the game area keeps its own.
  EXPECT_TRUE(window.FullScreen());
  window.RunFrame();
  const std::vector<std::uint32_t> before = PixelsOf(window.GetCanvas());
  game.State().ping = 12345;
  window.RefreshStatusTitle();
  window.RunFrame();
  EXPECT_NE(PixelsOf(window.GetCanvas()), before) << "the new ping is drawn";

  // A resize in full screen (another monitor, a rotated screen): the band spans the new width.
  window.SetClientSize(900, 500);
  window.RunFrame();
  const platform::Canvas& canvas = window.GetCanvas();
  for (int x : {0, 450, 899}) EXPECT_LT(Brightness(canvas.PixelAt(x, ui::kStatusLineHeight - 1)), 0x60) << x;
}

TEST(FullScreen, SwitchingChangesNothingTheGameDoes) {
  // D held for half a second in a window and in full screen: the same moves, the same reports.
  auto play = [](bool full_screen) {
    HeadlessClient game;
    game.Activate();
    EXPECT_TRUE(game.AcceptConnection());
    if (full_screen) {
      game.Window().KeyDown(kF11, kF11);
      game.Window().KeyUp(kF11, kF11);
    } else {
      game.Window().KeyDown(kCtrl, kCtrl);
      game.Window().KeyUp(kCtrl, kCtrl);
    }
    game.Window().KeyDown(kD, kD);
    game.RunForMs(500);
    game.Window().KeyUp(kD, kD);
    game.RunForMs(100);
    std::vector<std::string> reports;
    std::string line;
    while (game.server.ReadLine(line, 100)) {
      if (line.starts_with("{\"Type\": \"PlayerTick\"")) reports.push_back(line);
    }
    return std::make_pair(game.Window().localAvatar->Left(), reports);
  };
  const auto windowed = play(false);
  EXPECT_EQ(play(true), windowed);
  EXPECT_GT(windowed.first, 56);
}

}  // namespace
