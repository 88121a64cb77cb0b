// The real program on a real (virtual) display: the game window opens at the top-left corner
// with the status title and the program's icon, a server name whose look-up hangs holds
// neither the window, nor the keys, nor the exit, a server on ::1, or under a name whose first
// address refuses, is reached at the first attempt, and a server that falls silent shows in the
// title and is left for a new connection. Needs DISPLAY, else it skips.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_server.h"
#include "tests/support/real_programs.h"

namespace {

using namespace real_programs;

// Why a mount namespace of the test's own, where files bound over /etc are its programs' alone,
// cannot be made here (unshare's own words; where / is no mount point, as in a chroot, unshare
// cannot make the namespace's mounts private); empty when it can. Binding there without private
// mounts could reach the machine's own /etc, so the tests that need one skip instead.
std::string WhyNoOwnMountNamespace() {
  static const std::string kWhy = [] {
    std::string said = OutputOf("/usr/bin/unshare --mount true 2>&1 || echo '(unshare --mount failed)'");
    while (!said.empty() && said.back() == '\n') said.pop_back();
    return said;
  }();
  return kWhy;
}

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
  if (const std::string why = WhyNoOwnMountNamespace(); !why.empty()) GTEST_SKIP() << "no mount namespace: " << why;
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

// A hosts file of the test's own, and with `prefer_ipv4` a gai.conf that puts IPv4 addresses
// first, which a program sees in /etc when started through Command(): in a mount namespace of
// its own, the machine's files stay as they are.
class OwnNameFiles {
 public:
  OwnNameFiles(const std::string& hosts, bool prefer_ipv4)
      : hosts_(Write("127.0.0.1 localhost\n" + hosts)),
        gai_conf_(prefer_ipv4 ? Write("precedence ::ffff:0:0/96 100\n") : std::string()) {}
  ~OwnNameFiles() {
    std::remove(hosts_.c_str());
    if (!gai_conf_.empty()) std::remove(gai_conf_.c_str());
  }

  // unshare's arguments that run `command` (a shell command) with these files in /etc.
  std::vector<std::string> Command(const std::string& command) const {
    std::string mounts = "mount --bind \"$0\" /etc/hosts && ";
    if (!gai_conf_.empty()) mounts += "mount --bind \"$1\" /etc/gai.conf && ";
    return {"--mount", "sh", "-c", mounts + command, hosts_, gai_conf_};
  }
  // The addresses the system gives for `name`, in its order of preference.
  std::vector<std::string> AddressesOf(const std::string& name) const {
    std::string shell = "/usr/bin/unshare";
    for (const std::string& arg : Command("getent ahosts " + name)) shell += " '" + arg + "'";
    std::istringstream lines(OutputOf(shell + " 2>/dev/null"));
    std::vector<std::string> addresses;
    for (std::string line; std::getline(lines, line);) {
      if (line.find(" STREAM") != std::string::npos) addresses.push_back(line.substr(0, line.find(' ')));
    }
    return addresses;
  }

 private:
  static std::string Write(const std::string& text) {
    char path[] = "/tmp/own-name-file.XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    std::ofstream(path) << text;
    return path;
  }

  std::string hosts_;
  std::string gai_conf_;
};

platform::AddressFamily FamilyOf(const std::string& address) {
  return address.find(':') != std::string::npos ? platform::AddressFamily::kIpv6 : platform::AddressFamily::kIpv4;
}

// The game started with --server `address` (PORT replaced by the server's port), where `serving`
// listens and the other loopback refuses on the same port, is reached at its first attempt.
void ExpectReachedAtTheFirstAttempt(const std::string& address_text, platform::AddressFamily serving,
                                    const OwnNameFiles* files) {
  LoopbackServer server(0, 8, serving);
  LoopbackServer refusing(
      server.Port(), 8,
      serving == platform::AddressFamily::kIpv6 ? platform::AddressFamily::kIpv4 : platform::AddressFamily::kIpv6);
  refusing.StopListening();
  std::string address = address_text;
  address.replace(address.find("PORT"), 4, std::to_string(server.Port()));
  const std::string program = ProgramPath("game-client");
  ChildProcess client =
      files != nullptr ? ChildProcess("/usr/bin/unshare", files->Command("exec " + program + " --server " + address))
                       : ChildProcess(program, {"--server", address});
  ASSERT_TRUE(client.Started());
  const std::string window = FindGameWindow(client.Pid(), 10'000);
  ASSERT_FALSE(window.empty()) << "no window titled Ping: within 10 s" << client.Stderr();
  const auto shown = std::chrono::steady_clock::now();
  ASSERT_TRUE(server.Accept(10'000)) << client.Stderr();
  EXPECT_LT(std::chrono::steady_clock::now() - shown, std::chrono::seconds(3)) << "before a retry would come";
  EXPECT_TRUE(WaitFor([&] { return WindowTitle(window).find("Client Connected!") != std::string::npos; }, 5'000))
      << WindowTitle(window);
  std::string line;
  while (client.ReadLine(line, 0)) EXPECT_NE(line, "Attempting to Reconnect!") << "no attempt failed";
  EXPECT_EQ(client.Stop(), 0);
}

TEST(Program, ReachesAServerOnIpv6LoopbackAndANameWhoseFirstAddressRefusesAtTheFirstAttempt) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY: start an Xvfb and export DISPLAY";
  // Its own network, where ::1 and 127.0.0.1 are its alone, and its own mount namespace for the
  // name files.
  if (geteuid() != 0 || !TakePrivateNetwork()) GTEST_SKIP() << "needs root, for namespaces of its own";
  {
    SCOPED_TRACE("--server [::1]:PORT");
    ExpectReachedAtTheFirstAttempt("[::1]:PORT", platform::AddressFamily::kIpv6, nullptr);
  }
  // dual.test is 127.0.0.1 and ::1, in the system's order (::1 first, as a rule) and with IPv4
  // put first; the first refuses and the second serves.
  if (const std::string why = WhyNoOwnMountNamespace(); !why.empty()) GTEST_SKIP() << "no mount namespace: " << why;
  for (const bool prefer_ipv4 : {false, true}) {
    if (prefer_ipv4 && access("/etc/gai.conf", F_OK) != 0) continue;  // nothing to mount over
    const OwnNameFiles files("127.0.0.1 dual.test\n::1 dual.test\n", prefer_ipv4);
    const std::vector<std::string> order = files.AddressesOf("dual.test");
    ASSERT_EQ(order.size(), 2u) << "getent ahosts dual.test, in a mount namespace with the test's hosts file";
    SCOPED_TRACE("--server dual.test:PORT, " + order[0] + " first");
    ExpectReachedAtTheFirstAttempt("dual.test:PORT", FamilyOf(order[1]), &files);
  }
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
