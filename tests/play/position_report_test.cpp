// Position reports on the virtual clock: every 200 ms while the avatar moves, once at every
// release, and a fresh series when a frame moves it again.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>
#include <regex>
#include <string>

#include "tests/support/headless_client_helpers.h"
#include "platform/canvas/canvas.h"
#include "platform/core/error_box.h"
#include "platform/core/window.h"

namespace {

constexpr std::uint16_t kD = 0x44, kW = 0x57;

struct Report {
  int x, y;
};

class PositionReports : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Activate();
    ASSERT_TRUE(game.AcceptConnection());
    game.state().username = u"xY1";
    game.RunForMs(50);
  }

  // The next report the server has read within `timeout_ms` of real time; pings are passed over.
  std::optional<Report> NextReport(int timeout_ms = 5000) {
    static const std::regex report(R"re(\{"Type": "PlayerTick", "Username": "xY1", "X": (-?\d+), "Y": (-?\d+)\})re");
    std::string line;
    while (game.server.ReadLine(line, timeout_ms)) {
      std::smatch m;
      if (std::regex_match(line, m, report)) return Report{std::stoi(m[1]), std::stoi(m[2])};
      EXPECT_TRUE(line.starts_with("{\"Type\":\"Ping\"")) << line;
    }
    return std::nullopt;
  }
  bool NoReportYet() { return !NextReport(0).has_value(); }

  // Runs frames until one has moved the local avatar; false when none did.
  bool UntilAFrameMoves() {
    const int left = localAvatar().Left(), top = localAvatar().Top();
    return MsUntil(game, [&] { return localAvatar().Left() != left || localAvatar().Top() != top; }, 50) >= 0;
  }

  platform::Shape& localAvatar() { return *game.window().localAvatar; }

  HeadlessClient game;
};

TEST_F(PositionReports, WhileMovingEvery200MsAfterTheFirstMovingFrame) {
  game.window().KeyDown(kD);
  ASSERT_TRUE(UntilAFrameMoves());
  EXPECT_TRUE(game.window().reportTimer->Enabled());
  int last_x = 56;
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    game.RunForMs(199);
    EXPECT_TRUE(NoReportYet());
    game.RunForMs(1);
    const std::optional<Report> report = NextReport();
    ASSERT_TRUE(report);
    EXPECT_GT(report->x, last_x);
    EXPECT_EQ(report->y, 200);
    last_x = report->x;
  }
}

TEST_F(PositionReports, AReleaseReportsAtOnceAndEndsTheSeriesUntilAFrameMovesAgain) {
  game.window().KeyDown(kD);
  ASSERT_TRUE(UntilAFrameMoves());
  game.RunForMs(150);
  game.window().KeyUp(kD);
  std::optional<Report> report = NextReport();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->x, localAvatar().Left());
  game.RunForMs(600);
  EXPECT_TRUE(NoReportYet()) << "standing still: no series";

  game.window().KeyDown(kW);
  game.window().KeyDown(kD);
  ASSERT_TRUE(UntilAFrameMoves());
  game.RunForMs(199);
  EXPECT_TRUE(NoReportYet());
  game.RunForMs(1);
  report = NextReport();
  ASSERT_TRUE(report);
  EXPECT_LT(report->y, 200);

  // Releasing W while D is held: a report at once, then a fresh series from the next frame.
  game.RunForMs(50);
  game.window().KeyUp(kW);
  report = NextReport();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->x, localAvatar().Left());
  EXPECT_EQ(report->y, localAvatar().Top());
  ASSERT_GE(MsUntil(game, [&] { return game.window().reportTimer->Enabled(); }, 50), 0);
  game.RunForMs(199);
  EXPECT_TRUE(NoReportYet()) << "the old series' next tick, 150 ms after the release, is gone";
  game.RunForMs(1);
  EXPECT_TRUE(NextReport());
}

TEST_F(PositionReports, AHiddenAvatarStillMovesAndIsStillReported) {
  const int x = localAvatar().Left() + 30, y = localAvatar().Top() + 30;
  game.window().RightClick(x, y);
  EXPECT_FALSE(localAvatar().Visible());
  game.window().RightClick(x, y);  // a hidden control gets no mouse input
  EXPECT_FALSE(localAvatar().Visible());

  game.window().KeyDown(kD);
  game.RunForMs(300);
  EXPECT_GT(localAvatar().Left(), 56);
  game.window().KeyUp(kD);
  ASSERT_TRUE(NextReport()) << "the series' report at 200 ms";
  const std::optional<Report> report = NextReport();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->x, localAvatar().Left()) << "the release carries the hidden control's position";
}

// An error escaping a handler goes to the error box, as the program wires it, and the game goes
// on behind the box: frames run and reports go out while it is up.
TEST_F(PositionReports, GoOnWhileAnErrorBoxShowsAnErrorThatEscapedAHandler) {
  platform::ErrorBox box(game.loop);
  game.loop.SetErrorReporter([&](const std::string& error) { box.Report(error); });
  game.loop.PostInput([] { throw std::runtime_error("I/O error 105"); });
  game.RunForMs(20);
  ASSERT_TRUE(box.Visible());
  EXPECT_EQ(box.Rows(), std::vector<std::string>{"I/O error 105"});
  const platform::Canvas& shown = box.GetWindow().GetCanvas();
  int text_pixels = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 200; ++x) text_pixels += shown.PixelAt(x, y) < 0x808080;
  }
  EXPECT_GT(text_pixels, 20) << "the message is drawn in the box";

  const std::uint32_t frames = game.state().frameCount;
  game.window().KeyDown(kD);
  ASSERT_TRUE(UntilAFrameMoves());
  game.RunForMs(400);
  EXPECT_TRUE(box.Visible());
  EXPECT_GT(game.state().frameCount, frames + 20);
  const std::optional<Report> first = NextReport();
  const std::optional<Report> second = NextReport();
  ASSERT_TRUE(first && second) << "reports every 200 ms";
  EXPECT_GT(second->x, first->x);

  // OK hides it; the next error shows it again.
  platform::Window& window = box.GetWindow();
  window.LeftClick(window.ClientWidth() - 40, window.ClientHeight() - 20);
  EXPECT_FALSE(box.Visible());
  game.loop.PostInput([] { throw std::runtime_error("again"); });
  game.RunForMs(20);
  EXPECT_TRUE(box.Visible());
  EXPECT_EQ(box.Rows(), std::vector<std::string>{"again"});
}

}  // namespace
