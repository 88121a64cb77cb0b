// The real program on a real (virtual) display: the game window opens at the top-left corner
// with the status title. Run alone with its own binary; needs DISPLAY, else it skips.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

extern char** environ;

namespace {

std::string OutputOf(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  pclose(pipe);
  return output;
}

bool SomethingListensOn8080() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(8080);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool listening = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return listening;
}

// The game client as a child process, ended with SIGTERM when the test is done with it.
class ClientProcess {
 public:
  ClientProcess() {
    const std::string path = std::string(GAME_BUILD_DIR) + "/game-client";
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ClientProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  pid_t pid() const { return pid_; }

  // The window that shows the status title, polled for a bounded while as the process starts.
  std::string FindGameWindow() const {
    const std::string search = "xdotool search --all --pid " + std::to_string(pid_) + " --name 'Ping:' 2>/dev/null";
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string id = OutputOf(search);
      if (!id.empty()) return id.substr(0, id.find('\n'));
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return {};
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }

 private:
  pid_t pid_ = -1;
};

TEST(Program, OpensTheGameWindowAtTheTopLeftWithTheStatusTitle) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY: start an Xvfb and export DISPLAY";
  const bool server_on_8080 = SomethingListensOn8080();
  ClientProcess client;
  ASSERT_GT(client.pid(), 0);
  const std::string window = client.FindGameWindow();
  ASSERT_FALSE(window.empty()) << "no window titled Ping: within 10 s";

  const std::string title = OutputOf("xdotool getwindowname " + window);
  EXPECT_EQ(title.rfind("\U0001F3D3Ping: 0 | Status: Client", 0), 0u) << title;
  EXPECT_NE(title.find(" | ID: "), std::string::npos) << title;
  EXPECT_NE(title.find(" | FPS: "), std::string::npos) << title;
  // A server someone else runs on 8080 would announce its own players.
  if (!server_on_8080) {
    EXPECT_NE(title.find(" | Players: 1\n"), std::string::npos) << title;
  }

  const std::string geometry = OutputOf("xdotool getwindowgeometry " + window);
  EXPECT_NE(geometry.find("Position: 0,0"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("Geometry: 635x299"), std::string::npos) << geometry;
}

}  // namespace
