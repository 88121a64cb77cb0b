// The real program on a real (virtual) display: the game window opens at the top-left corner
// with the status title and the program's icon, a server name whose look-up hangs holds
// neither the window, nor the keys, nor the exit, and a server that falls silent shows in the
// title and is left for a new connection. Needs DISPLAY, else it skips.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <chrono>

#include "tests/support/loopback_server.h"
#include "tests/support/real_programs.h"

namespace {

using namespace real_programs;

// A name server on 127.0.0.1:53 that takes every question and never answers, and a resolv.conf
// that names it with the longest wait the C library allows: each look-up hangs 30 s.
class SilentNameServer {
 public:
  SilentNameServer() : socket_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(53);
    listening_ = bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    char path[] = "/tmp/silent-resolv.XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    resolv_conf_ = path;
    std::ofstream(resolv_conf_) << "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n";
  }
  ~SilentNameServer() {
    close(socket_);
    std::remove(resolv_conf_.c_str());
  }

  bool Listening() const { return listening_; }
  const std::string& ResolvConf() const { return resolv_conf_; }
  // The questions that came since the last look, each read and left unanswered.
  int TakeQuestions() {
    int count = 0;
    char question[512];
    while (recv(socket_, question, sizeof question, MSG_DONTWAIT) > 0) ++count;
    return count;
  }

 private:
  int socket_;
  bool listening_ = false;
  std::string resolv_conf_;
};

TEST(Program, OpensTheGameWindowAtTheTopLeftWithTheStatusTitle) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY: start an Xvfb and export DISPLAY";
  TakePrivateNetwork();
  // A server someone else runs on 8080 would announce its own players.
  const bool nobody_on_8080 = PortIsFree(8080);
  ChildProcess client(ProgramPath("game-client"), {});
  ASSERT_TRUE(client.Started());
  const std::string window = FindGameWindow(client.Pid(), 10'000);
  ASSERT_FALSE(window.empty()) << "no window titled Ping: within 10 s";

  // The window shows before the server's name is looked up; the status follows the first
  // connect attempt.
  std::string title;
  WaitFor(
      [&] {
        title = WindowTitle(window);
        return title.rfind("\U0001F3D3Ping: 0 | Status: Client", 0) == 0;
      },
      5'000);
  EXPECT_EQ(title.rfind("\U0001F3D3Ping: 0 | Status: Client", 0), 0u) << title;
  EXPECT_NE(title.find(" | ID: "), std::string::npos) << title;
  EXPECT_NE(title.find(" | FPS: "), std::string::npos) << title;
  if (nobody_on_8080) {
    EXPECT_TRUE(title.ends_with(" | Players: 1")) << title;
  }

  const std::string geometry = OutputOf("xdotool getwindowgeometry " + window);
  EXPECT_NE(geometry.find("Position: 0,0"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("Geometry: 635x299"), std::string::npos) << geometry;
  // The desktop shows the program's icon, the one its menus show too.
  const std::string icon = OutputOf("xprop -id " + window + " _NET_WM_ICON");
  EXPECT_NE(icon.find("Icon (64 x 64)"), std::string::npos) << icon.substr(0, 200);
  EXPECT_EQ(client.Stop(), 0);
}

TEST(Program, AServerNameWhoseLookUpHangsHoldsNeitherTheWindowNorTheKeysNorTheExit) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY: start an Xvfb and export DISPLAY";
  // Its own network for the name server's port, its own mount namespace for the resolv.conf.
  if (geteuid() != 0 || !TakePrivateNetwork()) GTEST_SKIP() << "needs root, for namespaces of its own";
  SilentNameServer name_server;
  ASSERT_TRUE(name_server.Listening());
  ChildProcess client(
      "/usr/bin/unshare",
      {"--mount", "sh", "-c", "mount --bind \"$0\" /etc/resolv.conf && exec \"$1\" --server slow.example:8080",
       name_server.ResolvConf(), ProgramPath("game-client")});
  ASSERT_TRUE(client.Started());

  // Every deadline here is far below the look-up's 30 s, which a client that waits for it would need.
  const std::string window = FindGameWindow(client.Pid(), 10'000);
  ASSERT_FALSE(window.empty()) << "no window titled Ping: within 10 s" << client.Stderr();
  EXPECT_TRUE(WaitFor([&] { return name_server.TakeQuestions() > 0; }, 10'000)) << "the look-up was asked";
  EXPECT_EQ(WindowTitle(window).rfind("\U0001F3D3Ping: 0 | Status:  | ID: ", 0), 0u) << WindowTitle(window);

  OutputOf("xdotool windowfocus --sync " + window);
  ASSERT_TRUE(WaitFor([&] { return OutputOf("xdotool getwindowfocus").starts_with(window); }, 10'000));
  for (int press = 1; press <= 2; ++press) {
    OutputOf("xdotool key e");
    std::string line;
    while (client.ReadLine(line, 10'000) && line != "Attempting to Reconnect!") {
    }
    ASSERT_EQ(line, "Attempting to Reconnect!") << "E press " << press << " went unanswered";
  }
  // SIGTERM ends the loop as closing the window does; 0 also says LeakSanitizer found nothing,
  // with the look-up's worker still waiting.
  EXPECT_EQ(client.Stop(5'000), 0);
}

// What a dropped Wi-Fi link or a frozen server looks like to TCP: answers to every Ping for 3 s,
// then nothing more, the connection left open.
TEST(Program, AServerThatFallsSilentShowsInTheTitleWithinTwoSecondsAndIsLeftWithin35) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY: start an Xvfb and export DISPLAY";
  LoopbackServer server;
  ChildProcess client(ProgramPath("game-client"), {"--server", "127.0.0.1:" + std::to_string(server.Port())});
  ASSERT_TRUE(client.Started());
  ASSERT_TRUE(server.Accept(10'000)) << client.Stderr();
  const std::string window = FindGameWindow(client.Pid(), 10'000);
  ASSERT_FALSE(window.empty()) << "no window titled Ping: within 10 s";

  using Clock = std::chrono::steady_clock;
  Clock::time_point last_answer{};
  int answered = 0;
  for (const Clock::time_point until = Clock::now() + std::chrono::seconds(3); Clock::now() < until;) {
    std::string line;
    if (!server.ReadLine(line, 50) || !line.starts_with("{\"Type\":\"Ping\"")) continue;
    ASSERT_TRUE(server.Send("{\"Type\":\"Pong\", " + line.substr(line.find("\"epoc\":")) + "\r\n"));
    last_answer = Clock::now();
    ++answered;
  }
  ASSERT_GE(answered, 2);

  // The title's Ping counts the wait: past 1000 within 2 s of the last answer (and a little for
  // the X server to pass the title on), then rising.
  const auto title_ping = [&window] {
    const std::string title = WindowTitle(window);
    const std::size_t at = title.find("Ping: ");
    return at == std::string::npos ? -1 : std::atoi(title.c_str() + at + 6);
  };
  ASSERT_TRUE(WaitFor([&] { return title_ping() > 1000; }, 2'500)) << WindowTitle(window);
  EXPECT_LT(Clock::now() - last_answer, std::chrono::milliseconds(2'300));
  const int first = title_ping();
  std::this_thread::sleep_for(std::chrono::milliseconds(1'500));
  EXPECT_GT(title_ping(), first + 1000) << WindowTitle(window);

  // 30 s after the last byte the connection counts as lost, and 3 s later the client is back.
  std::string line;
  while (client.ReadLine(line, 35'000) && line.find("(10060)") == std::string::npos) {
  }
  EXPECT_EQ(line, "Connection lost: nothing received from the server for 30 s (10060)");
  const auto lost_after = Clock::now() - last_answer;
  EXPECT_GE(lost_after, std::chrono::seconds(30));
  EXPECT_LT(lost_after, std::chrono::seconds(31));
  EXPECT_TRUE(server.Accept(5'000)) << "no reconnect within 35 s";
  EXPECT_EQ(client.Stop(), 0);
}

}  // namespace
