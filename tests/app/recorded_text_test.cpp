// The real program's recordings with the network graph shown replay with the same digests
// whatever font draws the graph's text: fontconfig gives monospace as DejaVu Sans Mono one way
// and, through a FONTCONFIG_FILE of the test's own, as DejaVu Sans the other. A session recorded
// with each font is checked with the other one.
//
// Needs DISPLAY (scripts/test.sh provides an Xvfb), xdotool, ImageMagick's import, fc-match and
// the DejaVu fonts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/real_programs.h"
#include "ui/network_graph_panel.h"

namespace {

using real_programs::ChildProcess;
using real_programs::OutputOf;
using real_programs::WaitFor;

// The system's fontconfig set-up, with monospace taken to be DejaVu Sans before anything else.
std::string WriteSansConfig(const std::string& directory) {
  const std::string path = directory + "monospace-is-sans.conf";
  std::ofstream(path) << R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="pattern">
    <test qual="any" name="family"><string>monospace</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>DejaVu Sans</string></edit>
  </match>
</fontconfig>
)";
  return path;
}

std::string MonospaceFamily(const std::string& environment) {
  return OutputOf(environment + " fc-match -f '%{family}' monospace 2>/dev/null");
}

struct RecordedSession {
  std::string path;
  // The graph's legend row as the window showed it, which the font alone shapes.
  std::vector<std::uint32_t> legend;
};

// The program against `server` with `environment`, recording: F2 shows the graph, D walks right
// for a second, and the session goes on for two seconds more.
RecordedSession Record(const std::string& server, const std::string& path,
                       const std::vector<std::string>& environment) {
  RecordedSession session{path, {}};
  ChildProcess client(real_programs::ProgramPath("game-client"), {"--server", server, "--record", path}, -1,
                      environment);
  EXPECT_TRUE(client.Started());
  const std::string window = real_programs::FindGameWindow(client.Pid(), 30'000);
  EXPECT_FALSE(window.empty()) << client.Stderr();
  if (window.empty()) return session;
  OutputOf("xdotool windowfocus --sync " + window);
  EXPECT_TRUE(WaitFor([&] { return OutputOf("xdotool getwindowfocus").starts_with(window); }, 10'000));
  OutputOf("xdotool key F2");
  OutputOf("xdotool keydown d");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  OutputOf("xdotool keyup d");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const std::optional<real_programs::Screenshot> shot = real_programs::TakeScreenshot(window, path + ".ppm");
  EXPECT_TRUE(shot);
  if (shot) {
    const platform::Rect panel = ui::NetworkGraphArea(shot->width);
    // The legend's row: the panel's last 20 pixels.
    for (int y = panel.bottom - 20; y < panel.bottom; ++y) {
      for (int x = panel.left; x < panel.right; ++x) session.legend.push_back(shot->Pixel(x, y));
    }
  }
  EXPECT_EQ(client.Stop(), 0) << client.Stderr();
  return session;
}

// game-client --replay PATH --check with `environment`: its line, which says whether it matched.
std::string Check(const std::string& path, const std::vector<std::string>& environment, int& exit_code) {
  ChildProcess check(real_programs::ProgramPath("game-client"), {"--replay", path, "--check"}, -1, environment);
  exit_code = check.WaitForExit(120'000).value_or(-1);
  std::string line;
  check.ReadLine(line, 1'000);
  return line + check.Stderr();
}

TEST(RecordedText, ASessionWithTheNetworkGraphReplaysWithTheSameDigestsInAnotherFont) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY: start an Xvfb and export DISPLAY";
  if (std::system("command -v fc-match >/dev/null && command -v import >/dev/null") != 0) {
    GTEST_SKIP() << "no fc-match (fontconfig) or import (imagemagick)";
  }
  const std::string directory = testing::TempDir();  // ends with a slash
  const std::string sans = "FONTCONFIG_FILE=" + WriteSansConfig(directory);
  if (MonospaceFamily("") != "DejaVu Sans Mono" || MonospaceFamily(sans) != "DejaVu Sans") {
    GTEST_SKIP() << "monospace is not DejaVu Sans Mono here, or DejaVu Sans is missing";
  }
  real_programs::TakePrivateNetwork();
  ChildProcess server(real_programs::ProgramPath("game-server"), {"--port", "0"});
  std::string line;
  ASSERT_TRUE(server.ReadLine(line, 30'000)) << server.Stderr();
  ASSERT_TRUE(line.starts_with("listening ")) << line;
  const std::string address = line.substr(std::string("listening ").size());

  const RecordedSession in_mono = Record(address, directory + "text_in_mono.txt", {});
  const RecordedSession in_sans = Record(address, directory + "text_in_sans.txt", {sans});
  ASSERT_FALSE(in_mono.legend.empty());
  ASSERT_EQ(in_mono.legend.size(), in_sans.legend.size());
  EXPECT_NE(in_mono.legend, in_sans.legend) << "the two fonts drew the legend alike: the check below proves nothing";

  const std::regex matched(R"(replays as recorded: (\d+) digests)");
  for (const auto& [session, environment] : {std::pair{in_mono, sans}, std::pair{in_sans, std::string()}}) {
    SCOPED_TRACE(session.path);
    int exit_code = -1;
    const std::string said =
        Check(session.path, environment.empty() ? std::vector<std::string>{} : std::vector{environment}, exit_code);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(said, match, matched)) << said;
    EXPECT_EQ(exit_code, 0) << said;
    EXPECT_GE(std::stoi(match[1]), 2) << "digests of frames with the graph shown";
  }
  EXPECT_EQ(server.Stop(), 0) << server.Stderr();
}

}  // namespace
