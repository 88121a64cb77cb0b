// The real program in a desktop's hands: its window resized through the X server, put in full
// screen by F11 under a window manager, the keyboard focus taken by another program while a key
// is held, a desktop that asks for twice the size, the libraries only text needs loaded once the
// console shows, F12's screenshot in the player's pictures folder.
// Each runs game-client on the DISPLAY it is given against a script on a port of 127.0.0.1 that
// nobody else holds, which the client is told (--server).
//
// Needs DISPLAY (scripts/test.sh provides an Xvfb), xdotool, xev, xprop and ImageMagick's import;
// openbox for full screen.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_server.h"
#include "tests/support/png_reader.h"
#include "tests/support/real_programs.h"

namespace {

using real_programs::ChildProcess;
using real_programs::OutputOf;
using real_programs::WaitFor;
using Clock = std::chrono::steady_clock;

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < 0 when nothing matched
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

// Where the pixels that `matches` lie in a screenshot.
Box BoundsOf(const real_programs::Screenshot& shot, const std::function<bool(std::uint32_t)>& matches) {
  Box box{shot.width, shot.height, -1, -1};
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (!matches(shot.Pixel(x, y))) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

bool IsYellow(std::uint32_t p) { return (p >> 16 & 0xFF) > 0xE0 && (p >> 8 & 0xFF) > 0xE0 && (p & 0xFF) < 0x30; }
bool IsGreen(std::uint32_t p) { return p == 0x008000; }

std::string Geometry(const std::string& window) { return OutputOf("xdotool getwindowgeometry " + window); }

// The libraries only text needs that a process has mapped, one path a line.
std::string TextLibrariesOf(pid_t pid) {
  return OutputOf("grep -oE '/[^ ]*lib(cairo|fontconfig|freetype)\\.so[^ ]*' /proc/" + std::to_string(pid) +
                  "/maps | sort -u");
}

// Whether openbox manages the display now. The root's _NET_SUPPORTING_WM_CHECK outlives the
// window manager that set it, so it alone may name the check window of an openbox that has just
// ended, whose successor is not yet redirecting the windows mapped: a window shown then waits for
// a map nobody makes. The check window it names must exist and be openbox's.
bool OpenboxIsUp() {
  return OutputOf(
             "xprop -id \"$(xprop -root _NET_SUPPORTING_WM_CHECK | sed -n 's/.*window id # //p')\" "
             "_NET_WM_NAME 2>/dev/null")
             .find("\"Openbox\"") != std::string::npos;
}

// The client against a scripted server, its game window found and given the focus.
class RealClient : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY: start an Xvfb and export DISPLAY";
    // A port nobody else holds, which the client is told.
    server_.emplace();
  }

  // The game window at scale 2: its 635 x 299 client area and the local avatar, 65 pixels wide
  // at (56, 200), each twice as large on the screen.
  void ExpectTwiceAsLarge() {
    EXPECT_NE(Geometry(window_).find("Geometry: 1270x598"), std::string::npos) << Geometry(window_);
    Box green;
    ASSERT_TRUE(WaitFor(
        [&] {
          const auto shot = Shot();
          return shot && (green = BoundsOf(*shot, IsGreen)).right >= 0;
        },
        10'000));
    const auto shot = Shot();
    ASSERT_TRUE(shot);
    Box circle = BoundsOf(*shot, [](std::uint32_t p) { return p != 0xF0F0F0; });
    EXPECT_EQ(circle.left, 2 * 56);
    EXPECT_EQ(circle.top, 2 * 200);
    EXPECT_EQ(circle.Width(), 130);
    EXPECT_EQ(circle.Height(), 130);
  }

  void Start(std::vector<std::string> arguments = {}, const std::vector<std::string>& environment = {}) {
    arguments.insert(arguments.begin(), {"--server", "127.0.0.1:" + std::to_string(server_->Port())});
    client_.emplace(real_programs::ProgramPath("game-client"), std::move(arguments), -1, environment);
    ASSERT_TRUE(client_->Started());
    ASSERT_TRUE(server_->Accept(30'000)) << "the client never connected";
    window_ = real_programs::FindGameWindow(client_->Pid(), 30'000);
    ASSERT_FALSE(window_.empty()) << "the game window never appeared";
  }

  void TearDown() override {
    if (!client_) return;
    // A clean exit from SIGTERM; under LeakSanitizer a leak would make it non-zero.
    EXPECT_EQ(client_->Stop(), 0) << client_->Stderr();
    EXPECT_EQ(client_->Stderr().find("error:"), std::string::npos) << client_->Stderr();
  }

  std::optional<real_programs::Screenshot> Shot() {
    return real_programs::TakeScreenshot(window_, testing::TempDir() + "desktop_window.ppm");
  }

  std::optional<LoopbackServer> server_;
  std::optional<ChildProcess> client_;
  std::string window_;
};

TEST_F(RealClient, ResizedWindowDrawsAPlayerFarBeyondTheFirstSize) {
  ASSERT_NO_FATAL_FAILURE(Start());
  OutputOf("xdotool windowsize --sync " + window_ + " 1000 700");
  ASSERT_TRUE(WaitFor([&] { return Geometry(window_).find("Geometry: 1000x700") != std::string::npos; }, 10'000))
      << Geometry(window_);

  ASSERT_TRUE(
      server_->Send("{\"Type\":\"PlayerConnect\",\"Username\":\"zK4\"}\r\n"
                    "{\"Type\":\"PlayerTick\",\"Username\":\"zK4\",\"X\":850,\"Y\":560}\r\n"));
  // It glides there and rests a few pixels short of the target.
  Box yellow;
  const bool arrived = WaitFor(
      [&] {
        const auto shot = Shot();
        if (!shot) return false;
        yellow = BoundsOf(*shot, IsYellow);
        return yellow.left >= 830 && yellow.top >= 540;
      },
      20'000);
  EXPECT_TRUE(arrived) << "yellow from " << yellow.left << "," << yellow.top << " to " << yellow.right << ","
                       << yellow.bottom;
  // The whole enlarged area is the game's: the frame's clear reaches the far corner.
  const auto shot = Shot();
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width, 1000);
  EXPECT_EQ(shot->Pixel(995, 695), 0xF0F0F0u);
}

// F11 under a window manager, as a player has one: the window covers the screen without a frame,
// the status line over the top of the game area, and the next F11 gives the window its size back.
TEST_F(RealClient, F11CoversTheScreenWithTheStatusLineOnTopAndBack) {
  const std::string openbox_path = OutputOf("command -v openbox");
  if (openbox_path.empty()) GTEST_SKIP() << "openbox is not installed: no window manager to take full screen";
  ChildProcess openbox(openbox_path.substr(0, openbox_path.find('\n')), {});
  ASSERT_TRUE(WaitFor(OpenboxIsUp, 10'000)) << "openbox never took the display";
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::string screen = OutputOf("xdotool getdisplaygeometry");  // "1024 768"
  const int screen_width = std::stoi(screen), screen_height = std::stoi(screen.substr(screen.find(' ') + 1));
  const auto geometry_is = [&](int width, int height) {
    return Geometry(window_).find("Geometry: " + std::to_string(width) + "x" + std::to_string(height)) !=
           std::string::npos;
  };
  ASSERT_TRUE(WaitFor([&] { return geometry_is(635, 299); }, 10'000)) << Geometry(window_);
  OutputOf("xdotool windowactivate --sync " + window_ + " 2>/dev/null || xdotool windowfocus --sync " + window_);

  OutputOf("xdotool key --window " + window_ + " F11");
  ASSERT_TRUE(WaitFor([&] { return geometry_is(screen_width, screen_height); }, 10'000)) << Geometry(window_);
  // The band is dark from edge to edge with light glyphs on it; the game's background below, to
  // the far corner once a frame of the new size is shown.
  std::optional<real_programs::Screenshot> shot;
  ASSERT_TRUE(WaitFor(
      [&] {
        shot = Shot();
        return shot && shot->width == screen_width && (shot->Pixel(screen_width - 1, 10) & 0xFF) < 0x60 &&
               shot->Pixel(screen_width - 5, screen_height - 5) == 0xF0F0F0u;
      },
      10'000));
  int text_left = screen_width, text_right = -1;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      if ((shot->Pixel(x, y) & 0xFF) < 0xC0) continue;
      text_left = std::min(text_left, x);
      text_right = std::max(text_right, x);
    }
  }
  EXPECT_LT(text_left, 20) << "the status line starts at the left";
  EXPECT_GE(text_right - text_left, 300) << "and runs along the band";
  EXPECT_EQ(shot->Pixel(screen_width - 5, screen_height - 5), 0xF0F0F0u) << "the game area covers the screen";
  EXPECT_NE(real_programs::WindowTitle(window_).find("Ping: "), std::string::npos) << "the title is still set";

  OutputOf("xdotool key --window " + window_ + " F11");
  EXPECT_TRUE(WaitFor([&] { return geometry_is(635, 299); }, 10'000)) << Geometry(window_);
  EXPECT_EQ(openbox.Stop(), 0);
}

// Another program takes the keyboard while D is held: the client counts D as released, sends
// the release's report, and the avatar stops, although the key is still down on the keyboard.
TEST_F(RealClient, KeyHeldWhenAnotherWindowTakesTheFocusCountsAsReleased) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ChildProcess other("/usr/bin/xev", {"-geometry", "200x150+700+500", "-name", "focus-thief"});
  std::string thief;
  ASSERT_TRUE(WaitFor([&] { return !(thief = OutputOf("xdotool search --name '^focus-thief$'")).empty(); }, 10'000));
  thief = thief.substr(0, thief.find('\n'));

  OutputOf("xdotool windowfocus --sync " + window_);
  ASSERT_TRUE(WaitFor([&] { return OutputOf("xdotool getwindowfocus").starts_with(window_); }, 10'000));
  const std::regex tick(R"re(\{"Type": "PlayerTick", "Username": "[a-z][A-Z][0-9]", "X": (-?\d+), "Y": (-?\d+)\})re");
  struct Report {
    int x;
    Clock::time_point arrived;
  };
  auto collect = [&](int ms) {
    std::vector<Report> reports;
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    std::string line;
    while (Clock::now() < until) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      std::smatch m;
      if (server_->ReadLine(line, static_cast<int>(std::max<long>(left, 1))) && std::regex_match(line, m, tick)) {
        reports.push_back({std::stoi(m[1]), Clock::now()});
      }
    }
    return reports;
  };
  collect(300);  // whatever the start-up sent

  OutputOf("xdotool keydown d");
  const std::vector<Report> held = collect(1200);
  ASSERT_GE(held.size(), 3u) << "reports every 200 ms while D is held";
  EXPECT_GT(held.back().x, held.front().x);

  const auto focus_moved = Clock::now();
  OutputOf("xdotool windowfocus --sync " + thief);
  const std::vector<Report> after = collect(2000);
  OutputOf("xdotool keyup d");

  // The release's report, then silence: nothing switches the report timer on again, so no frame
  // moves the avatar any more.
  ASSERT_FALSE(after.empty()) << "no report for the release";
  const auto quiet_since = std::chrono::duration_cast<std::chrono::milliseconds>(after.back().arrived - focus_moved);
  EXPECT_LT(quiet_since.count(), 1000) << after.size() << " reports after the focus left";
  EXPECT_EQ(after.back().x,
            std::max_element(after.begin(), after.end(), [](auto& a, auto& b) { return a.x < b.x; })->x);
}

// The game window shows no text, so cairo and the fonts wait for the console's first lines.
TEST_F(RealClient, TextLibrariesLoadOnlyWhenTheConsoleFirstDrawsItsLines) {
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(TextLibrariesOf(client_->Pid()), "");

  ASSERT_TRUE(server_->Send("{\"Type\":\"Login\"}\r\n"));  // logged: a line for the console
  OutputOf("xdotool windowfocus --sync " + window_);
  ASSERT_TRUE(WaitFor([&] { return OutputOf("xdotool getwindowfocus").starts_with(window_); }, 10'000));
  OutputOf("xdotool key t");
  const std::string search =
      "xdotool search --onlyvisible --pid " + std::to_string(client_->Pid()) + " --name '^Debug console$' 2>/dev/null";
  std::string console;
  ASSERT_TRUE(WaitFor([&] { return !(console = OutputOf(search)).empty(); }, 10'000)) << "T showed no console";
  console = console.substr(0, console.find('\n'));
  const auto is_text = [](std::uint32_t p) {  // light grey on black
    return (p >> 16 & 0xFF) > 0x80 && (p >> 8 & 0xFF) > 0x80 && (p & 0xFF) > 0x80;
  };
  EXPECT_TRUE(WaitFor(
      [&] {
        const auto shot = real_programs::TakeScreenshot(console, testing::TempDir() + "console_window.ppm");
        return shot && BoundsOf(*shot, is_text).right >= 0;
      },
      10'000))
      << "the console shows no text";
  const std::string loaded = TextLibrariesOf(client_->Pid());
  EXPECT_NE(loaded.find("libcairo.so"), std::string::npos) << loaded;
  EXPECT_NE(loaded.find("libfontconfig.so"), std::string::npos) << loaded;
}

// A desktop that asks for fonts at 192 dpi gets a window and a picture twice as large.
TEST_F(RealClient, DenseDesktopGetsEverythingTwiceAsLarge) {
  const std::string saved = OutputOf("xprop -root -notype RESOURCE_MANAGER 2>/dev/null");
  struct Restore {
    bool had;
    ~Restore() {
      // Other tests share this display: leave the resources as they were.
      if (!had) OutputOf("xprop -root -remove RESOURCE_MANAGER");
    }
  } restore{saved.find("RESOURCE_MANAGER = ") != std::string::npos};
  if (restore.had) GTEST_SKIP() << "the display has X resources of its own; this test sets them";
  OutputOf("xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER 'Xft.dpi:\t192\n'");

  ASSERT_NO_FATAL_FAILURE(Start());
  ExpectTwiceAsLarge();
}

TEST_F(RealClient, ScaleOnTheCommandLineGetsEverythingTwiceAsLarge) {
  ASSERT_NO_FATAL_FAILURE(Start({"--scale", "2"}));
  ExpectTwiceAsLarge();
}

// A saved size SDL would refuse at the start's scale (2560 x 1400 at 8 is 20480 pixels wide) opens
// made to fit the 1024 x 768 screen, with one line, instead of ending the game at every start.
TEST_F(RealClient, ASavedSizePastTheScreenAtTheScaleOpensMadeToFit) {
  namespace fs = std::filesystem;
  const fs::path config = fs::path(testing::TempDir()) / "too-large-config";
  fs::remove_all(config);
  fs::create_directories(config / "game-client");
  std::ofstream(config / "game-client" / "window.conf") << "left = 0\ntop = 0\nwidth = 2560\nheight = 1400\n";
  ASSERT_NO_FATAL_FAILURE(Start({"--scale", "8"}, {"XDG_CONFIG_HOME=" + config.string()}));
  const std::string screen = OutputOf("xdotool getdisplaygeometry");  // "1024 768"
  const int screen_width = std::stoi(screen), screen_height = std::stoi(screen.substr(screen.find(' ') + 1));
  EXPECT_NE(Geometry(window_).find("Geometry: " + std::to_string(screen_width / 8 * 8) + "x" +
                                   std::to_string(screen_height / 8 * 8)),
            std::string::npos)
      << Geometry(window_);
  std::string line;
  while (client_->ReadLine(line, 10'000) && line.find("window.conf") == std::string::npos) {
  }
  EXPECT_NE(line.find("window.conf: the window's size (2560 x 1400) is larger than its screen shows; the window "
                      "opens at " +
                      std::to_string(screen_width / 8) + " x " + std::to_string(screen_height / 8)),
            std::string::npos)
      << line;
}

// F12 saves the game area in the XDG pictures folder that user-dirs.dirs names, says where in
// one line, and the file holds what the X server shows of the window, pixel for pixel.
TEST_F(RealClient, F12SavesTheGameAreaInThePicturesFolderAndSaysWhere) {
  namespace fs = std::filesystem;
  const fs::path home = fs::path(testing::TempDir()) / "f12-home";
  fs::remove_all(home);
  fs::create_directories(home / "config");
  std::ofstream(home / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  ASSERT_NO_FATAL_FAILURE(Start({}, {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string()}));
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto shot = Shot();
        return shot && BoundsOf(*shot, IsGreen).right >= 0;
      },
      10'000));
  OutputOf("xdotool windowfocus --sync " + window_);
  OutputOf("xdotool key F12");
  std::string line;
  const std::string said = "Screenshot saved: ";
  while (client_->ReadLine(line, 10'000) && !line.starts_with(said)) {
  }
  ASSERT_TRUE(line.starts_with(said)) << "no line said where the picture went";
  const fs::path path = line.substr(said.size());
  EXPECT_EQ(path.parent_path(), home / "Bilder");
  EXPECT_TRUE(std::regex_match(path.filename().string(),
                               std::regex("game-client-\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.png")))
      << path;
  const std::optional<PngPicture> picture = ReadPngFile(path);
  ASSERT_TRUE(picture.has_value()) << path;
  const auto shot = Shot();
  ASSERT_TRUE(shot);
  ASSERT_EQ(picture->width, shot->width);
  ASSERT_EQ(picture->height, shot->height);
  int differing = 0;
  for (int y = 0; y < shot->height; ++y) {
    for (int x = 0; x < shot->width; ++x) differing += picture->pixels[y * shot->width + x] != shot->Pixel(x, y);
  }
  EXPECT_EQ(differing, 0);
  fs::remove_all(home);
}

// An Xvfb of the test's own with openbox on it, as DISPLAY for this process and its children.
class WindowManagerDisplay {
 public:
  WindowManagerDisplay() {
    int n = 170 + static_cast<int>(getpid() % 40);
    // A display is taken when its lock or its socket is there: another system's X server (a
    // chroot sharing the socket folder) leaves no lock in this /tmp.
    while (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock") ||
           std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
      ++n;
    }
    display_ = ":" + std::to_string(n);
    old_display_ = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
    xvfb_.emplace("/usr/bin/Xvfb",
                  std::vector<std::string>{display_, "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    setenv("DISPLAY", display_.c_str(), 1);
    if (!WaitFor([] { return OutputOf("xdpyinfo >/dev/null 2>&1 && echo up") == "up\n"; }, 10'000)) return;
    openbox_.emplace("/usr/bin/openbox", std::vector<std::string>{});
    // Openbox takes seconds on a loaded machine.
    ready_ = WaitFor(OpenboxIsUp, 30'000);
  }
  ~WindowManagerDisplay() {
    openbox_.reset();
    xvfb_.reset();
    setenv("DISPLAY", old_display_.c_str(), 1);
  }
  bool Ready() const { return ready_; }

 private:
  std::string display_, old_display_;
  std::optional<ChildProcess> xvfb_, openbox_;
  bool ready_ = false;
};

// "Position: X,Y" and "Geometry: WxH" of a window, as xdotool says them.
std::string PlaceOf(const std::string& window) {
  const std::string geometry = Geometry(window);
  const std::size_t position = geometry.find("Position: ");
  const std::size_t size = geometry.find("Geometry: ");
  if (position == std::string::npos || size == std::string::npos) return geometry;
  return geometry.substr(position, geometry.find(' ', position + 10) - position) + " " +
         geometry.substr(size, geometry.find('\n', size) - size);
}

// The window moved and resized under a window manager opens there at the next start; a place
// no longer on a screen, and --reset-window, open it at the layout's place.
TEST(RealClientWindowPlace, TheWindowOpensWhereThePlayerLeftItUnderOpenbox) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY: start an Xvfb and export DISPLAY";
  if (!std::filesystem::exists("/usr/bin/openbox")) GTEST_SKIP() << "no openbox";
  const WindowManagerDisplay display;
  ASSERT_TRUE(display.Ready()) << "Xvfb and openbox did not come up: " << OutputOf("xdpyinfo 2>&1 | head -3")
                               << OutputOf("xprop -root _NET_SUPPORTING_WM_CHECK 2>&1");
  const std::filesystem::path config = std::filesystem::path(testing::TempDir()) / "window-place-config";
  std::filesystem::remove_all(config);
  const std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + config.string()};
  // Starts the client, lets `act` handle its window, closes it as a player does (Alt+F4): its
  // window's place as it opened.
  const auto play = [&](const std::vector<std::string>& arguments, const std::function<void(const std::string&)>& act) {
    ChildProcess client(real_programs::ProgramPath("game-client"), arguments, -1, environment);
    EXPECT_TRUE(client.Started());
    const std::string window = real_programs::FindGameWindow(client.Pid(), 30'000);
    EXPECT_FALSE(window.empty()) << "the game window never appeared";
    if (window.empty()) return std::string();
    // The window manager has framed it once it says where the frame's edges are.
    WaitFor([&] { return OutputOf("xprop -id " + window + " _NET_FRAME_EXTENTS").find(" = ") != std::string::npos; },
            10'000);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string opened = PlaceOf(window);
    if (act) act(window);
    OutputOf("xdotool windowactivate --sync " + window + " key alt+F4");
    EXPECT_EQ(client.WaitForExit(10'000), 0) << client.Stderr();
    return opened;
  };

  const std::string usual = play({}, [](const std::string& window) {
    OutputOf("xdotool windowmove --sync " + window + " 300 200 windowsize --sync " + window + " 800 500");
  });
  EXPECT_NE(usual.find("Geometry: 635x299"), std::string::npos) << usual;
  std::string moved;
  const std::string restored = play({}, [&moved](const std::string& window) { moved = PlaceOf(window); });
  EXPECT_NE(restored.find("Geometry: 800x500"), std::string::npos) << restored;
  EXPECT_EQ(restored, moved) << "the next start is where the player left it";
  EXPECT_NE(restored, usual);

  EXPECT_EQ(play({"--reset-window"}, {}), usual);
  // The place --reset-window left is kept in turn; a place off every screen is not taken.
  EXPECT_EQ(play({}, {}), usual);
  std::ofstream(config / "game-client" / "window.conf") << "left = 5000\ntop = 200\nwidth = 800\nheight = 500\n";
  EXPECT_EQ(play({}, {}), usual);
  std::filesystem::remove_all(config);
}

}  // namespace
