/*
 * Logs text into consoles and checks it in two forms: the list of lines kept, and the pixels
 * painted once a headless window system is attached. The line tests attach no window system; the
 * pixel tests go through Screen, which shows the console, paints it and copies its canvas. The
 * last test closes a console in a child process, since closing ends the process.
 */
#include "platform/core/console_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/core/clock.h"
#include "platform/core/event_loop.h"
#include "platform/headless/window_system.h"
#include "platform/core/window.h"

namespace platform {
namespace {

class ConsoleWindowTest : public ::testing::Test {
 protected:
  std::vector<std::string> Shown() const { return {console_.Lines().begin(), console_.Lines().end()}; }

  // Built in this order and destroyed in reverse: the loop takes the clock and the console takes
  // the loop, so each stands after what it uses.
  VirtualClock clock_;
  EventLoop loop_{clock_};
  ConsoleWindow console_{loop_};
};

struct LineRow {
  std::string logged;
  std::vector<std::string> shown;
};

TEST_F(ConsoleWindowTest, LinesShowAsTheConsoleWouldPrintThem) {
  const std::string x80(80, 'x');
  const LineRow rows[] = {
      {"SOCKET CONNECTED!", {"SOCKET CONNECTED!"}},
      {"", {""}},
      // Windows-1252 bytes become their characters.
      {"caf\xE9 \x80 \x93ok\x94", {"caf\u00E9 \u20AC \u201Cok\u201D"}},
      {"one\r\ntwo\nthree", {"one", "two", "three"}},
      {"a\tb", {"a       b"}},
      // Control characters, and the bytes Windows-1252 leaves undefined, print as '?'.
      {std::string("a\0b\x07\x81", 5), {"a?b??"}},
      // So a server's escape sequence leaves a console (the Windows one acts on them) nothing to
      // act on: no ESC, and 0x9B is Windows-1252's single right angle quote, not a C1 CSI.
      {"Hello\x1b]0;pwned\x07\x1b[31m\x9b"
       "2J",
       {"Hello?]0;pwned??[31m\u203A2J"}},
      // Long lines wrap at the console's width; a line that just fills it adds no empty line.
      {x80, {x80}},
      {x80 + "yz", {x80, "yz"}},
  };
  for (const LineRow& row : rows) {
    // Lines pile up in a console, so each row needs a new one to see its own text alone.
    ConsoleWindow fresh(loop_);
    fresh.AppendLine(row.logged);
    EXPECT_EQ(std::vector<std::string>(fresh.Lines().begin(), fresh.Lines().end()), row.shown) << row.logged;
  }
}

TEST_F(ConsoleWindowTest, KeepsOnlyTheNewestLines) {
  const std::size_t logged = ConsoleWindow::kMaxLines + 5;
  for (std::size_t i = 0; i < logged; ++i) console_.AppendLine(std::to_string(i));
  ASSERT_EQ(console_.Lines().size(), ConsoleWindow::kMaxLines);
  // Numbers 0 to kMaxLines + 4 went in, five too many, so 0 to 4 fell off the front.
  EXPECT_EQ(console_.Lines().front(), "5");
  EXPECT_EQ(console_.Lines().back(), std::to_string(logged - 1));
}

TEST_F(ConsoleWindowTest, OneHugeLineStaysBounded) {
  console_.AppendLine("first");
  // The h's fill exactly 4 * kMaxLines rows, so "end" starts a row of its own. Dropping the oldest
  // rows removes "first" and leaves kMaxLines - 1 full rows of h before "end".
  console_.AppendLine(std::string(4 * ConsoleWindow::kMaxLines * ConsoleWindow::kColumns, 'h') + "end");
  ASSERT_EQ(console_.Lines().size(), ConsoleWindow::kMaxLines);
  EXPECT_EQ(console_.Lines().back(), "end");
  EXPECT_EQ(console_.Lines().front(), std::string(ConsoleWindow::kColumns, 'h'));
}

TEST_F(ConsoleWindowTest, StartsHiddenAndKeepsLinesWhileHidden) {
  console_.AppendLine("before");
  EXPECT_FALSE(console_.Visible());
  console_.Show();
  EXPECT_TRUE(console_.Visible());
  console_.Hide();
  EXPECT_FALSE(console_.Visible());
  EXPECT_EQ(Shown(), std::vector<std::string>{"before"});
}

// What a shown console shows, painted as a window system paints it.
std::vector<std::uint32_t> Screen(ConsoleWindow& console) {
  HeadlessWindowSystem system(console.GetWindow().Loop());
  console.Show();
  system.PaintAndPresent();
  const Canvas& canvas = console.GetWindow().GetCanvas();
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) pixels.push_back(canvas.PixelAt(x, y));
  }
  return pixels;
}

TEST_F(ConsoleWindowTest, ShowsLightGreyTextOnBlack) {
  const std::vector<std::uint32_t> empty = Screen(console_);
  EXPECT_TRUE(std::all_of(empty.begin(), empty.end(), [](std::uint32_t p) { return p == 0; }));

  console_.AppendLine("HELLO WORLD");
  const std::vector<std::uint32_t> text = Screen(console_);
  // Pixels compare as plain numbers: some pixel has the full text colour and none has a larger
  // value.
  EXPECT_EQ(*std::max_element(text.begin(), text.end()), 0xCCCCCCu);
}

TEST_F(ConsoleWindowTest, FullConsoleShowsTheNewestLinesAtTheBottom) {
  auto logged = [this](int first, int last) {
    auto shown = std::make_unique<ConsoleWindow>(loop_);
    for (int i = first; i <= last; ++i) shown->AppendLine("line " + std::to_string(i));
    return shown;
  };
  const std::vector<std::uint32_t> hundred = Screen(*logged(0, 99));
  EXPECT_EQ(hundred, Screen(*logged(50, 99)));
  EXPECT_NE(hundred, Screen(*logged(50, 98)));
}

TEST(ConsoleWindowDeathTest, ClosingTheConsoleEndsTheProcessAtOnce) {
  // The child runs the test binary afresh instead of continuing from a bare fork, so threads in
  // the parent cannot upset it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  VirtualClock clock;
  EventLoop loop(clock);
  ConsoleWindow console(loop);
  ASSERT_TRUE(console.GetWindow().onCloseRequest);
  EXPECT_EXIT(console.GetWindow().onCloseRequest(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
