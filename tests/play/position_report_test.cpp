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
    game_.Activate();
    ASSERT_TRUE(game_.AcceptConnection());
    game_.State().username = u"xY1";
    game_.RunForMs(50);
  }

  // The next report the server has read within `timeout_ms` of real time; pings are passed over.
  std::optional<Report> NextReport(int timeout_ms = 5000) {
    static const std::regex kReport(R"re(\{"Type": "PlayerTick", "Username": "xY1", "X": (-?\d+), "Y": (-?\d+)\})re");
    std::string line;
    while (game_.server.ReadLine(line, timeout_ms)) {
      std::smatch m;
      if (std::regex_match(line, m, kReport)) return Report{std::stoi(m[1]), std::stoi(m[2])};
      EXPECT_TRUE(line.starts_with("{\"Type\":\"Ping\"")) << line;
    }
    return std::nullopt;
  }
  bool NoReportYet() { return !NextReport(0).has_value(); }

  // Runs frames until one has moved the local avatar; false when none did.
  bool UntilAFrameMoves() {
    const int left = LocalAvatar().Left(), top = LocalAvatar().Top();
    const auto moved = [&] { return LocalAvatar().Left() != left || LocalAvatar().Top() != top; };
    return MsUntil(game_, moved, 50) >= 0;
  }

  platform::Shape& LocalAvatar() { return *game_.Window().localAvatar; }

  HeadlessClient game_;
};

TEST_F(PositionReports, WhileMovingEvery200MsAfterTheFirstMovingFrame) {
  game_.Window().KeyDown(kD, kD);
  ASSERT_TRUE(UntilAFrameMoves());
  EXPECT_TRUE(game_.Window().reportTimer->Enabled());
  int last_x = 56;
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    game_.RunForMs(199);
    EXPECT_TRUE(NoReportYet());
    game_.RunForMs(1);
    const std::optional<Report> report = NextReport();
    ASSERT_TRUE(report);
    EXPECT_GT(report->x, last_x);
    EXPECT_EQ(report->y, 200);
    last_x = report->x;
  }
}

TEST_F(PositionReports, AReleaseReportsAtOnceAndEndsTheSeriesUntilAFrameMovesAgain) {
  game_.Window().KeyDown(kD, kD);
  ASSERT_TRUE(UntilAFrameMoves());
  game_.RunForMs(150);
  game_.Window().KeyUp(kD, kD);
  std::optional<Report> report = NextReport();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->x, LocalAvatar().Left());
  game_.RunForMs(600);
  EXPECT_TRUE(NoReportYet()) << "standing still: no series";

  game_.Window().KeyDown(kW, kW);
  game_.Window().KeyDown(kD, kD);
  ASSERT_TRUE(UntilAFrameMoves());
  game_.RunForMs(199);
  EXPECT_TRUE(NoReportYet());
  game_.RunForMs(1);
  report = NextReport();
  ASSERT_TRUE(report);
  EXPECT_LT(report->y, 200);

  // Releasing W while D is held: a report at once, then a fresh series from the next frame.
  game_.RunForMs(50);
  game_.Window().KeyUp(kW, kW);
  report = NextReport();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->x, LocalAvatar().Left());
  EXPECT_EQ(report->y, LocalAvatar().Top());
  const auto reporting = [&] { return game_.Window().reportTimer->Enabled(); };
  ASSERT_GE(MsUntil(game_, reporting, 50), 0);
  game_.RunForMs(199);
  EXPECT_TRUE(NoReportYet()) << "the old series' next tick, 150 ms after the release, is gone";
  game_.RunForMs(1);
  EXPECT_TRUE(NextReport());
}

TEST_F(PositionReports, AHiddenAvatarStillMovesAndIsStillReported) {
  const int x = LocalAvatar().Left() + 30, y = LocalAvatar().Top() + 30;
  game_.Window().RightClick(x, y);
  EXPECT_FALSE(LocalAvatar().Visible());
  game_.Window().RightClick(x, y);  // a hidden control gets no mouse input
  EXPECT_FALSE(LocalAvatar().Visible());

  game_.Window().KeyDown(kD, kD);
  game_.RunForMs(300);
  EXPECT_GT(LocalAvatar().Left(), 56);
  game_.Window().KeyUp(kD, kD);
  ASSERT_TRUE(NextReport()) << "the series' report at 200 ms";
  const std::optional<Report> report = NextReport();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->x, LocalAvatar().Left()) << "the release carries the hidden control's position";
}

// An error escaping a handler goes to the error box, as the program wires it, and the game goes
// on behind the box: frames run and reports go out while it is up.
TEST_F(PositionReports, GoOnWhileAnErrorBoxShowsAnErrorThatEscapedAHandler) {
  platform::ErrorBox box(game_.loop);
  game_.loop.SetErrorReporter([&](const std::string& error) { box.Report(error); });
  game_.loop.PostInput([] { throw std::runtime_error("I/O error 105"); });
  game_.RunForMs(20);
  ASSERT_TRUE(box.Visible());
  EXPECT_EQ(box.Rows(), std::vector<std::string>{"I/O error 105"});
  const platform::Canvas& shown = box.GetWindow().GetCanvas();
  int text_pixels = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 200; ++x) text_pixels += shown.PixelAt(x, y) < 0x808080;
  }
  EXPECT_GT(text_pixels, 20) << "the message is drawn in the box";

  const std::uint32_t frames = game_.State().frameCount;
  game_.Window().KeyDown(kD, kD);
  ASSERT_TRUE(UntilAFrameMoves());
  game_.RunForMs(400);
  EXPECT_TRUE(box.Visible());
  EXPECT_GT(game_.State().frameCount, frames + 20);
  const std::optional<Report> first = NextReport();
  const std::optional<Report> second = NextReport();
  ASSERT_TRUE(first && second) << "reports every 200 ms";
  EXPECT_GT(second->x, first->x);

  // OK hides it; the next error shows it again.
  platform::Window& window = box.GetWindow();
  window.LeftClick(window.ClientWidth() - 40, window.ClientHeight() - 20);
  EXPECT_FALSE(box.Visible());
  game_.loop.PostInput([] { throw std::runtime_error("again"); });
  game_.RunForMs(20);
  EXPECT_TRUE(box.Visible());
  EXPECT_EQ(box.Rows(), std::vector<std::string>{"again"});
}

}  // namespace
