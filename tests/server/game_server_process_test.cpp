// The game-server binary as the integrator runs it: its command line, its first line on stdout,
// --log and stopping on a signal.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/server/test_client.h"

// POSIX leaves this declaration to the program; posix_spawn() below passes it on, so the child
// runs in the test's own environment.
extern char** environ;

namespace {

using server_test::TestClient;

// The longest wait for one more piece of output. Fill() starts it anew at each call, so a child
// that keeps writing can be waited for longer than 10 s in all.
constexpr int kGuardMillis = 10000;

const std::string kServerPath = std::string(GAME_BUILD_DIR) + "/game-server";

// game-server as a child process, stdout on a pipe, stderr dropped.
class ServerProcess {
 public:
  explicit ServerProcess(const std::vector<std::string>& args) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(kServerPath.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // posix_spawn() returns its error instead of setting errno, and on failure leaves the pid
    // unspecified, so -1 is put back to mark that there is no child.
    if (posix_spawn(&pid_, kServerPath.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    // Only the read end is kept. Had the parent's write end stayed open, read() would not report
    // the end of the stream after the child is gone.
    stdout_ = pipe_ends[0];
  }

  ~ServerProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (stdout_ >= 0) ::close(stdout_);
  }

  // One read may bring several lines or part of one: what follows the newline stays in `buffer_`
  // for the next call. The line comes back without its newline, and an unfinished last line is not
  // returned.
  std::optional<std::string> ReadLine() {
    for (;;) {
      std::size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      if (!Fill()) return std::nullopt;
    }
  }

  // The exit code once the process has ended by itself; nullopt if it did not end, or died of
  // a signal.
  std::optional<int> WaitForExit() {
    // The pipe closes when the process ends, so waitpid() below cannot block for long.
    while (Fill()) {
    }
    if (pid_ <= 0) return std::nullopt;
    pollfd waiting{stdout_, POLLIN, 0};
    // Fill() fails both at the end of the stream and on a timeout. A closed pipe polls as ready at
    // once, giving 1; a silent child that still runs gives 0, and waitpid() is not reached.
    if (::poll(&waiting, 1, 0) != 1) return std::nullopt;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // The child has been reaped and its id may be used again, so the destructor must not signal
    // it.
    pid_ = -1;
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
  }

  void Signal(int signal) { ::kill(pid_, signal); }

 private:
  bool Fill() {
    pollfd waiting{stdout_, POLLIN, 0};
    if (::poll(&waiting, 1, kGuardMillis) != 1) return false;
    char chunk[4096];
    ssize_t got = ::read(stdout_, chunk, sizeof chunk);
    if (got <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(got));
    return true;
  }

  pid_t pid_ = -1;
  int stdout_ = -1;
  std::string buffer_;
};

std::uint16_t PortFromListeningLine(const std::optional<std::string>& line) {
  std::smatch match;
  if (!line || !std::regex_match(*line, match, std::regex(R"(listening 127\.0\.0\.1:(\d+))"))) {
    ADD_FAILURE() << "first line: " << line.value_or("(none)");
    return 0;
  }
  return static_cast<std::uint16_t>(std::stoi(match[1]));
}

class GameServerProcessTest : public ::testing::Test {
 protected:
  // A skip in SetUp() keeps the test's body from running.
  void SetUp() override {
    if (!std::filesystem::exists(kServerPath)) GTEST_SKIP() << "not built: " << kServerPath;
  }
};

TEST_F(GameServerProcessTest, ServesOnTheAnnouncedPortAndStopsOnASignal) {
  for (int signal : {SIGTERM, SIGINT}) {
    ServerProcess server({"--port", "0", "--log", "--bots", "2"});
    std::uint16_t port = PortFromListeningLine(server.ReadLine());
    ASSERT_NE(port, 0);

    TestClient client(port);
    ASSERT_TRUE(client.LogIn("qH7"));
    // The space before "epoc" matters: the log must repeat the line exactly as sent, while the
    // Pong expected below has none.
    std::string ping = R"({"Type":"Ping", "epoc":"1700000000000"})";
    client.SendLine(ping);
    int bots_introduced = 0;
    // The Pong ends the count, so both bots must be introduced before it; lines of other types are
    // passed over.
    for (;;) {
      std::optional<std::string> line = client.ReadLine();
      ASSERT_TRUE(line);
      if (line->find(R"("Type":"PlayerConnect")") != std::string::npos) ++bots_introduced;
      if (*line == R"({"Type":"Pong","epoc":"1700000000000"})") break;
    }
    EXPECT_EQ(bots_introduced, 2);

    // Output is read in order, so the log must hold the log-in and then the ping directly after
    // the listening line, with nothing about the bots in between.
    EXPECT_EQ(server.ReadLine(), R"({"Type": "PlayerConnect", "Username": "qH7"})");
    EXPECT_EQ(server.ReadLine(), ping);

    server.Signal(signal);
    // A process killed by the signal would give nullopt, so 0 shows that the server caught it and
    // ended by itself.
    EXPECT_EQ(server.WaitForExit(), 0) << "signal " << signal;
    EXPECT_TRUE(client.WaitForClose());
  }
}

TEST_F(GameServerProcessTest, ExitsWithAReasonWhenItCannotRun) {
  // A port somebody else listens on.
  int holder = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, so the system picks a free one at bind(), and getsockname() then tells
  // which.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(holder, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(holder, 1), 0);
  socklen_t length = sizeof address;
  ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
  std::string busy_port = std::to_string(ntohs(address.sin_port));

  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  // The codes differ by cause: 2 for a command line that is not understood, 1 for a port that is
  // taken. `holder` stays open until the last case has run, which keeps that port busy.
  const Case cases[] = {
      {{"--help"}, 0}, {{"--version"}, 0}, {{"--port", "eighty"}, 2}, {{"--bogus"}, 2}, {{"--port", busy_port}, 1},
  };
  for (const Case& test : cases) {
    ServerProcess server(test.args);
    EXPECT_EQ(server.WaitForExit(), test.exitCode) << test.args[0];
  }
  ::close(holder);
}

}  // namespace
