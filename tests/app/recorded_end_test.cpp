// The real program recording a session against the dev server with two bots, ended in each way a
// session ends in ordinary use: the game window closed, the debug console closed, SIGINT, SIGTERM,
// SIGHUP (the terminal closed), its X connection closed by the server (xkill) and the X server
// gone (logging out). Each leaves a file with its end line, which `--replay FILE --check`
// replays as recorded to the end, without saying that it ends early.
//
// Needs DISPLAY (scripts/test.sh provides an Xvfb), xdotool and Xvfb, for a display of its own
// to end.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/real_programs.h"

namespace {

using namespace real_programs;

// A port of 127.0.0.1 nothing listens on, from `from` on.
std::uint16_t FreePort(std::uint16_t from) {
  std::uint16_t port = from;
  while (!PortIsFree(port)) ++port;
  return port;
}

// An X server of the test's own, which the test may end: on the first free display from :300,
// made the test's DISPLAY while it runs.
class OwnDisplay {
 public:
  OwnDisplay() : previous_(std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "") {
    int number = 300;
    while (access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0 ||
           access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0) {
      ++number;
    }
    // Printed, not a literal put before a temporary string, which GCC 12 at -O3 takes for an
    // overlapping copy (GCC bug 105329, a false -Wrestrict).
    char name[16];
    std::snprintf(name, sizeof name, ":%d", number);
    name_ = name;
    server_ = std::make_unique<ChildProcess>(
        "/usr/bin/Xvfb", std::vector<std::string>{name_, "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    setenv("DISPLAY", name_.c_str(), 1);
    up_ = WaitFor([] { return OutputOf("xdpyinfo >/dev/null 2>&1 && echo up") == "up\n"; }, 10'000);
  }
  ~OwnDisplay() {
    if (previous_.empty()) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", previous_.c_str(), 1);
    }
  }
  bool Up() const { return up_; }
  // As logging out does.
  void End() { kill(server_->Pid(), SIGTERM); }

 private:
  std::string previous_;
  std::string name_;
  std::unique_ptr<ChildProcess> server_;
  bool up_ = false;
};

struct Ending {
  const char* how;
  // Ends the session of `client`, whose game window is `window`.
  std::function<void(ChildProcess& client, const std::string& window, OwnDisplay* display)> end;
  int exitCode;
  bool ownDisplay = false;  // the session runs on a display the test ends
};

std::string DebugConsoleOf(pid_t pid) {
  const std::string found =
      OutputOf("xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name '^Debug console$'");
  return found.substr(0, found.find('\n'));
}

void Signal(ChildProcess& client, int signal) { kill(client.Pid(), signal); }

TEST(RecordedProgram, EveryOrdinaryEndLeavesAFileThatReplaysAsRecordedToItsEndLine) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY: start an Xvfb and export DISPLAY";
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "no Xvfb, for a display the test may end";
  const std::uint16_t port = FreePort(18300);
  ChildProcess server(ProgramPath("game-server"),
                      {"--bind", "127.0.0.1", "--port", std::to_string(port), "--bots", "2"});
  ASSERT_TRUE(server.Started());
  ASSERT_TRUE(WaitFor([port] { return !PortIsFree(port); }, 10'000)) << "the dev server does not listen";

  const Ending endings[] = {
      {"the game window closed", [](ChildProcess&, const std::string& window, OwnDisplay*) { AskToClose(window); }, 0},
      {"the console closed",
       [](ChildProcess& client, const std::string&, OwnDisplay*) {
         OutputOf("xdotool key t");
         std::string console;
         WaitFor([&] { return !(console = DebugConsoleOf(client.Pid())).empty(); }, 10'000);
         ASSERT_FALSE(console.empty()) << "T showed no console";
         AskToClose(console);
       },
       0},
      {"SIGINT", [](ChildProcess& client, const std::string&, OwnDisplay*) { Signal(client, SIGINT); }, 0},
      {"SIGTERM", [](ChildProcess& client, const std::string&, OwnDisplay*) { Signal(client, SIGTERM); }, 0},
      {"SIGHUP", [](ChildProcess& client, const std::string&, OwnDisplay*) { Signal(client, SIGHUP); }, 0},
      {"its X connection closed (xkill)",
       [](ChildProcess&, const std::string& window, OwnDisplay*) { OutputOf("xdotool windowkill " + window); }, 1},
      {"the X server gone", [](ChildProcess&, const std::string&, OwnDisplay* display) { display->End(); }, 1, true},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.how);
    std::unique_ptr<OwnDisplay> display;
    if (ending.ownDisplay) {
      display = std::make_unique<OwnDisplay>();
      ASSERT_TRUE(display->Up()) << "no Xvfb of the test's own";
    }
    const std::string path = testing::TempDir() + "/recorded_end.rec";
    std::remove(path.c_str());
    ChildProcess client(ProgramPath("game-client"),
                        {"--server", "127.0.0.1:" + std::to_string(port), "--record", path});
    ASSERT_TRUE(client.Started());
    const std::string window = FindGameWindow(client.Pid(), 10'000);
    ASSERT_FALSE(window.empty()) << "no game window within 10 s" << client.Stderr();
    ASSERT_TRUE(WaitFor([&] { return WindowTitle(window).find("Client Connected!") != std::string::npos; }, 10'000))
        << WindowTitle(window);
    // A second of D held, and the bots moving: lines and frames for the replay to check.
    OutputOf("xdotool windowfocus --sync " + window);
    OutputOf("xdotool keydown d");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    OutputOf("xdotool keyup d");
    std::this_thread::sleep_for(std::chrono::milliseconds(700));

    ending.end(client, window, display.get());
    EXPECT_EQ(client.WaitForExit(10'000), ending.exitCode) << client.Stderr();
    display.reset();

    ChildProcess check(ProgramPath("game-client"), {"--replay", path, "--check"});
    EXPECT_EQ(check.WaitForExit(60'000), 0) << check.Stderr();
    std::string line;
    ASSERT_TRUE(check.ReadLine(line, 1'000)) << check.Stderr();
    EXPECT_NE(line.find(" replays as recorded: "), std::string::npos) << line;
    EXPECT_EQ(line.find("ends early"), std::string::npos) << line;
    EXPECT_EQ(line.find(": 0 digests"), std::string::npos) << line;
  }
}

}  // namespace
