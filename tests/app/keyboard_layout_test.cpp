// The real program under the keyboard layouts of players who do not type on a US keyboard: the
// X server switched with setxkbmap, keys pressed through xdotool by what the layout types, as the
// player's fingers would. The key at the place of W moves the player up on the server; the
// layout's own W does not where it lies elsewhere; T, by its letter, still shows the console. And
// a key settings file binds the movement keys elsewhere, its mistakes on standard output.
//
// Needs DISPLAY (scripts/test.sh provides an Xvfb), setxkbmap (x11-xkb-utils) and xdotool; puts
// the display back on the US layout when done.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/real_programs.h"

namespace {

using real_programs::ChildProcess;
using real_programs::OutputOf;
using real_programs::WaitFor;
using Clock = std::chrono::steady_clock;

struct Position {
  int x = 0, y = 0;
};

// The display's keyboard on a layout for the life of this, and on the US layout after.
class KeyboardLayout {
 public:
  explicit KeyboardLayout(const std::string& layout) {
    ok_ = std::system(("setxkbmap " + layout + " 2>/dev/null").c_str()) == 0;
  }
  ~KeyboardLayout() { std::system("setxkbmap us 2>/dev/null"); }
  bool Ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// The dev server on a free port, logging what it receives, and one client of it whose game
// window has the focus.
class LayoutSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY: start an Xvfb and export DISPLAY";
    if (std::system("command -v setxkbmap >/dev/null") != 0) GTEST_SKIP() << "no setxkbmap (x11-xkb-utils)";
    real_programs::TakePrivateNetwork();
    server_.emplace(real_programs::ProgramPath("game-server"), std::vector<std::string>{"--port", "0", "--log"});
    std::string line;
    ASSERT_TRUE(server_->ReadLine(line, 30'000)) << server_->Stderr();
    ASSERT_TRUE(line.starts_with("listening ")) << line;
    address_ = line.substr(std::string("listening ").size());
  }

  void TearDown() override {
    // A clean exit from SIGTERM; under LeakSanitizer a leak would make it non-zero.
    if (client_) {
      EXPECT_EQ(client_->Stop(), 0) << client_->Stderr();
    }
    if (server_) {
      EXPECT_EQ(server_->Stop(), 0) << server_->Stderr();
    }
  }

  void StartClient(const std::vector<std::string>& environment = {}) {
    client_.emplace(real_programs::ProgramPath("game-client"), std::vector<std::string>{"--server", address_}, -1,
                    environment);
    ASSERT_TRUE(client_->Started());
    window_ = real_programs::FindGameWindow(client_->Pid(), 30'000);
    ASSERT_FALSE(window_.empty()) << "the game window never appeared" << client_->Stderr();
    const std::regex id(R"(\| ID: ([a-z][A-Z][0-9]) \|)");
    std::smatch match;
    ASSERT_TRUE(WaitFor(
        [&] {
          const std::string title = real_programs::WindowTitle(window_);
          if (!std::regex_search(title, match, id)) return false;
          player_ = match[1].str();
          return true;
        },
        30'000))
        << real_programs::WindowTitle(window_);
    OutputOf("xdotool windowfocus --sync " + window_);
    ASSERT_TRUE(WaitFor([&] { return OutputOf("xdotool getwindowfocus").starts_with(window_); }, 10'000));
    Reports(300);  // whatever the start-up sent
  }

  // The positions the player reported within `ms`.
  std::vector<Position> Reports(int ms) {
    const std::regex tick(R"re(\{"Type": "PlayerTick", "Username": "([^"]*)", "X": (-?\d+), "Y": (-?\d+)\})re");
    std::vector<Position> reports;
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    std::string line;
    while (Clock::now() < until) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      std::smatch match;
      if (server_->ReadLine(line, static_cast<int>(std::max<long>(left, 1))) && std::regex_match(line, match, tick) &&
          match[1] == player_) {
        reports.push_back({std::stoi(match[2]), std::stoi(match[3])});
      }
    }
    return reports;
  }

  // Holds the key that types `keysym` for a second: the reports while it is held and of its
  // release.
  std::vector<Position> Hold(const std::string& keysym) {
    OutputOf("xdotool keydown " + keysym);
    std::vector<Position> reports = Reports(1000);
    OutputOf("xdotool keyup " + keysym);
    const std::vector<Position> release = Reports(500);
    reports.insert(reports.end(), release.begin(), release.end());
    return reports;
  }

  // The shown console windows of the client, one a line.
  std::string ShownConsoles() {
    return OutputOf("xdotool search --all --onlyvisible --pid " + std::to_string(client_->Pid()) +
                    " --name '^Debug console$' 2>/dev/null");
  }

  std::optional<ChildProcess> server_;
  std::optional<ChildProcess> client_;
  std::string address_, window_, player_;
};

struct LayoutRow {
  const char* layout;    // setxkbmap's arguments
  const char* atW;       // what the layout types at the place of W
  const char* atD;       // and at the place of D
  const char* layoutsW;  // where the layout has its W, or null where that is the place of W
};

TEST_F(LayoutSession, TheKeysAtThePlacesOfWAndDMoveAndTIsWhereTheLayoutHasIt) {
  const LayoutRow rows[] = {
      {"fr", "z", "d", "w"},
      {"us dvorak", "comma", "e", nullptr},
  };
  for (const LayoutRow& row : rows) {
    SCOPED_TRACE(row.layout);
    const KeyboardLayout layout(row.layout);
    ASSERT_TRUE(layout.Ok()) << "setxkbmap " << row.layout;
    ASSERT_NO_FATAL_FAILURE(StartClient());

    const std::vector<Position> up = Hold(row.atW);
    ASSERT_GE(up.size(), 3u) << "reports while " << row.atW << " was held";
    EXPECT_LT(up.back().y, up.front().y) << "the key at W's place moves up";
    EXPECT_EQ(up.back().x, up.front().x);

    // On Dvorak the key at D's place types E: it moves right and makes no reconnect attempt.
    const std::vector<Position> right = Hold(row.atD);
    ASSERT_GE(right.size(), 3u) << "reports while " << row.atD << " was held";
    EXPECT_GT(right.back().x, right.front().x) << "the key at D's place moves right";
    EXPECT_EQ(right.back().y, right.front().y);

    if (row.layoutsW != nullptr) {
      const Position before = right.back();
      const std::vector<Position> still = Hold(row.layoutsW);
      ASSERT_FALSE(still.empty()) << "the release reports";
      EXPECT_EQ(still.back().x, before.x) << "the layout's W, elsewhere, does not move";
      EXPECT_EQ(still.back().y, before.y);
    }

    EXPECT_EQ(ShownConsoles(), "");
    OutputOf("xdotool key t");
    EXPECT_TRUE(WaitFor([&] { return !ShownConsoles().empty(); }, 10'000))
        << "T, where the layout has it, shows the console";

    std::string line;
    while (client_->ReadLine(line, 0)) {
      EXPECT_NE(line, "Attempting to Reconnect!") << "the key that types E moved, and made no reconnect attempt";
    }
    EXPECT_EQ(client_->Stop(), 0) << client_->Stderr();
    client_.reset();
  }
}

TEST_F(LayoutSession, TheKeySettingsFileBindsTheMovementKeysAndNamesItsMistakes) {
  const std::string folder = testing::TempDir() + "keyboard_layout_config";
  std::filesystem::create_directories(folder + "/game-client");
  std::ofstream(folder + "/game-client/keys.conf") << "# the arrows\nup = Up\nleft = Nope\n";
  const KeyboardLayout layout("us");
  ASSERT_NO_FATAL_FAILURE(StartClient({"XDG_CONFIG_HOME=" + folder}));

  const std::vector<Position> up = Hold("Up");
  ASSERT_GE(up.size(), 3u) << "reports while Up was held";
  EXPECT_LT(up.back().y, up.front().y);
  const std::vector<Position> still = Hold("w");
  ASSERT_FALSE(still.empty());
  EXPECT_EQ(still.back().y, up.back().y) << "W no longer moves";

  std::string line;
  bool said = false;
  while (!said && client_->ReadLine(line, 1000)) {
    said = line == folder + "/game-client/keys.conf, line 3: unknown key \"Nope\"; left stays on A";
  }
  EXPECT_TRUE(said) << "the file's mistake on standard output";
  std::filesystem::remove_all(folder);
}

}  // namespace
