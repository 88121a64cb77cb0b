// Two players on one server, as people play: the real game-server (--log) and two real
// game-client processes on one X display. One window gets the focus and D is held down through
// real key events; the server must see that player's position reports rise, and the other
// player's window must draw the yellow remote circle where the last report put it.
//
// Needs DISPLAY (scripts/test.sh provides an Xvfb), xdotool and ImageMagick's import. The server
// takes a port nobody else holds, which both clients are told.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/real_programs.h"

namespace {

using real_programs::ChildProcess;
using real_programs::WaitFor;
using Clock = std::chrono::steady_clock;

bool TitleHas(const std::string& window, const std::string& text) {
  return real_programs::WindowTitle(window).find(text) != std::string::npos;
}

// The player name a client shows in its title, once it shows one.
std::string PlayerName(const std::string& window) {
  static const std::regex kId(R"(\| ID: ([a-z][A-Z][0-9]) \|)");
  std::smatch match;
  const std::string title = real_programs::WindowTitle(window);
  return std::regex_search(title, match, kId) ? match[1].str() : std::string();
}

struct Report {
  int x = 0;
  int y = 0;
  Clock::time_point arrived;
};

// The position reports of `player` among the lines the server logs within `ms`.
void CollectReports(ChildProcess& server, const std::string& player, int ms, std::vector<Report>& reports) {
  const std::regex tick(R"re(\{"Type": "PlayerTick", "Username": "([^"]*)", "X": (-?\d+), "Y": (-?\d+)\})re");
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  std::string line;
  for (auto now = Clock::now(); now < until; now = Clock::now()) {
    const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count());
    if (!server.ReadLine(line, std::max(left, 1))) continue;
    std::smatch match;
    if (std::regex_match(line, match, tick) && match[1] == player) {
      reports.push_back({std::stoi(match[2]), std::stoi(match[3]), Clock::now()});
    }
  }
}

// Where the yellow (0xFFFF00) fill of the remote avatar lies: the middle of its bounding box.
bool FindYellow(const real_programs::Screenshot& shot, int& center_x, int& center_y) {
  int left = shot.width, right = -1, top = shot.height, bottom = -1;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const std::uint32_t p = shot.Pixel(x, y);
      const bool yellow = (p >> 16 & 0xFF) > 0xE0 && (p >> 8 & 0xFF) > 0xE0 && (p & 0xFF) < 0x30;
      if (!yellow) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return false;
  center_x = (left + right) / 2;
  center_y = (top + bottom) / 2;
  return true;
}

TEST(EndToEnd, HoldingDMovesThePlayerOnTheServerAndOnTheOtherPlayersScreen) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY: start an Xvfb and export DISPLAY";

  // On a port nobody else holds, which the clients are told.
  ChildProcess server(real_programs::ProgramPath("game-server"), {"--port", "0", "--log"});
  std::string line;
  ASSERT_TRUE(server.ReadLine(line, 30'000)) << server.Stderr();
  ASSERT_TRUE(line.starts_with("listening 127.0.0.1:")) << line;
  const std::string address = line.substr(std::string("listening ").size());

  ChildProcess mover(real_programs::ProgramPath("game-client"), {"--server", address});
  const std::string mover_window = real_programs::FindGameWindow(mover.Pid(), 30'000);
  ASSERT_FALSE(mover_window.empty()) << "the first client's window never appeared";
  ChildProcess watcher(real_programs::ProgramPath("game-client"), {"--server", address});
  const std::string watcher_window = real_programs::FindGameWindow(watcher.Pid(), 30'000);
  ASSERT_FALSE(watcher_window.empty()) << "the second client's window never appeared";
  // Both windows open at the top left; the watcher's goes below, where nothing covers it.
  real_programs::OutputOf("xdotool windowmove " + watcher_window + " 0 400");

  EXPECT_TRUE(WaitFor([&] { return TitleHas(mover_window, "| Players: 2"); }, 30'000))
      << real_programs::WindowTitle(mover_window);
  EXPECT_TRUE(WaitFor([&] { return TitleHas(watcher_window, "| Players: 2"); }, 30'000))
      << real_programs::WindowTitle(watcher_window);
  std::string player;
  ASSERT_TRUE(WaitFor([&] { return !(player = PlayerName(mover_window)).empty(); }, 10'000));

  // The focus as a desktop gives it, then D held down as a keyboard would.
  real_programs::OutputOf("xdotool windowfocus --sync " + mover_window);
  ASSERT_TRUE(
      WaitFor([&] { return real_programs::OutputOf("xdotool getwindowfocus").starts_with(mover_window); }, 10'000));
  while (server.ReadLine(line, 0)) {
  }
  std::vector<Report> reports;
  real_programs::OutputOf("xdotool keydown d");
  CollectReports(server, player, 2500, reports);
  real_programs::OutputOf("xdotool keyup d");
  const std::size_t held = reports.size();
  CollectReports(server, player, 1000, reports);  // the release reports at once

  ASSERT_GE(held, 5u) << "reports while D was held";
  std::vector<long> gaps;
  for (std::size_t i = 1; i < held; ++i) {
    EXPECT_GT(reports[i].x, reports[i - 1].x) << "report " << i;
    EXPECT_EQ(reports[i].y, reports[0].y) << "report " << i;
    gaps.push_back(
        std::chrono::duration_cast<std::chrono::milliseconds>(reports[i].arrived - reports[i - 1].arrived).count());
  }
  std::sort(gaps.begin(), gaps.end());
  const long median_gap = gaps[gaps.size() / 2];
  EXPECT_GE(median_gap, 120) << "reports come about every 200 ms";
  EXPECT_LE(median_gap, 400) << "reports come about every 200 ms";
  const Report& last = reports.back();
  EXPECT_GE(last.x, reports[held - 1].x);

  // The watcher's remote avatar glides towards the last report and rests a few pixels short.
  const std::string scratch = testing::TempDir() + "end_to_end_watcher.ppm";
  const int want_x = last.x + 65 / 2, want_y = last.y + 65 / 2;
  int seen_x = -1, seen_y = -1;
  const bool arrived = WaitFor(
      [&] {
        const auto shot = real_programs::TakeScreenshot(watcher_window, scratch);
        return shot && FindYellow(*shot, seen_x, seen_y) && std::abs(seen_x - want_x) <= 12 &&
               std::abs(seen_y - want_y) <= 12;
      },
      20'000);
  EXPECT_TRUE(arrived) << "yellow circle centred at " << seen_x << "," << seen_y << ", report says " << want_x << ","
                       << want_y;

  // A clean exit from SIGTERM; under LeakSanitizer a leak would make it non-zero.
  EXPECT_EQ(mover.Stop(), 0) << mover.Stderr();
  EXPECT_EQ(watcher.Stop(), 0) << watcher.Stderr();
  EXPECT_EQ(server.Stop(), 0) << server.Stderr();
}

}  // namespace
