/*
 * Starts programs as child processes and watches them from outside, through their output files,
 * their exit status and X tools run in a shell. ChildProcess sets up a scratch directory and
 * spawns into it; its waiting methods are built on Running, which also collects the exit status.
 * Once that is collected, exited_ keeps further signals and waits away from the process id. A
 * private network has to be taken before the programs are spawned, because a child inherits the
 * network namespace of the thread that starts it.
 */
#include "tests/support/real_programs.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace real_programs {
namespace {

using Clock = std::chrono::steady_clock;

// Processes outside this one change at their own pace; between looks we wait this long.
constexpr auto kPollPause = std::chrono::milliseconds(10);

// A new network namespace starts with its loopback down. The socket serves only as a handle for
// the two ioctls, and the flags are read first so that setting the new ones keeps the rest.
bool BringLoopbackUp() {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  if (up) {
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
    up = ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  }
  close(fd);
  return up;
}

// Goes on only for a display such as ":0"; "host:0" or an unset DISPLAY returns false. Without the
// privilege for unshare the process also stays where it was.
bool MovePrivate() {
  const char* display = std::getenv("DISPLAY");
  // A display reached over the network would be out of reach from the new namespace.
  if (display == nullptr || display[0] != ':') return false;
  // Keeps the old namespace reachable, so that setns can go back to it when the loopback cannot be
  // brought up.
  const int original = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
  if (original < 0) return false;
  bool moved = unshare(CLONE_NEWNET) == 0;
  if (moved && !BringLoopbackUp()) {
    setns(original, CLONE_NEWNET);
    moved = false;
  }
  close(original);
  return moved;
}

}  // namespace

bool TakePrivateNetwork() {
  // The static runs the move on the first call only; later calls get the same answer, a failure
  // included.
  static const bool kMoved = MovePrivate();
  return kMoved;
}

bool PortIsFree(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const int one = 1;
  // Lets the bind succeed over old connections in TIME_WAIT, while a listener on the port still
  // makes it fail.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const bool free = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return free;
}

std::string ProgramPath(const std::string& name) { return std::string(GAME_BUILD_DIR) + "/" + name; }

// A failure here leaves pid_ at -1, which Started reports. If the directory cannot be made,
// directory_ stays empty and the destructor has nothing to remove.
ChildProcess::ChildProcess(const std::string& path, const std::vector<std::string>& args, int standard_output,
                           const std::vector<std::string>& environment) {
  char directory[] = "/tmp/real-program.XXXXXX";
  if (mkdtemp(directory) == nullptr) return;
  directory_ = directory;
  stdout_path_ = directory_ + "/stdout";
  stderr_path_ = directory_ + "/stderr";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (standard_output >= 0) {
    // The stdout file is not created in this case, so ReadLine finds no bytes and runs to its
    // deadline.
    posix_spawn_file_actions_adddup2(&actions, standard_output, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdout_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> variables = environment;
  variables.push_back("XDG_CONFIG_HOME=" + directory_ + "/config");
  for (char** variable = environ; *variable != nullptr; ++variable) variables.emplace_back(*variable);
  // The first of each name wins: the caller's, then ours, then this process's.
  std::vector<char*> envp;
  // With "LANG=C" from the caller and "LANG=en_US" inherited, the second finds its name already
  // listed and is skipped.
  std::vector<std::string> names;
  for (std::string& variable : variables) {
    const std::string name = variable.substr(0, variable.find('='));
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    names.push_back(name);
    // envp points into the strings of `variables`, so that vector must not change between here and
    // the spawn.
    envp.push_back(variable.data());
  }
  envp.push_back(nullptr);
  // posix_spawn returns its error number, and pid_ is not to be relied on after a failure, so it
  // is set back.
  if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

// Waiting after the kill leaves no zombie and makes sure the child has ended before its directory
// is deleted.
ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (!directory_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
}

// After a death by signal exit_code_ stays empty, which is how callers see nullopt.
void ChildProcess::Reap(int status) {
  exited_ = true;
  if (WIFEXITED(status)) exit_code_ = WEXITSTATUS(status);
}

// More than a query: the call that finds the process ended also reaps it and stores its exit code.
// The system may then reuse the id, so later calls return early.
bool ChildProcess::Running() {
  if (pid_ <= 0 || exited_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    Reap(status);
    return false;
  }
  return true;
}

std::optional<int> ChildProcess::Stop(int timeout_ms) {
  // A process that has already ended gives its stored code without a signal; one that never
  // started gives nullopt.
  if (!Running()) return exit_code_;
  kill(pid_, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Running()) {
    if (Clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
      // Set directly instead of through Reap, so exit_code_ stays empty and later calls return
      // nullopt too.
      exited_ = true;
      return std::nullopt;
    }
    std::this_thread::sleep_for(kPollPause);
  }
  return exit_code_;
}

std::optional<int> ChildProcess::WaitForExit(int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Running() && Clock::now() < deadline) std::this_thread::sleep_for(kPollPause);
  // Asked again because the loop also ends at the deadline; a process that exited just then still
  // gives its code.
  if (Running()) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    return std::nullopt;
  }
  return exit_code_;
}

// Takes lines from pending_ first and reads the file only when no full line is left there. From
// "ab\ncd" it returns "ab" and keeps "cd" until its line end arrives, even across calls.
bool ChildProcess::ReadLine(std::string& line, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (const auto end = pending_.find('\n'); end != std::string::npos) {
      line = pending_.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      pending_.erase(0, end + 1);
      return true;
    }
    // Opened afresh on each pass and continued at stdout_read_, so that bytes the child has added
    // since are seen.
    std::ifstream file(stdout_path_, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(stdout_read_));
    std::string more((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    stdout_read_ += more.size();
    pending_ += more;
    if (!more.empty()) continue;
    // Checked only after a read that brought nothing, so output already written is returned even
    // with a timeout of 0.
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollPause);
  }
}

std::string ChildProcess::Stderr() const {
  std::ifstream file(stderr_path_, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Blocks until the command closes its output, with no deadline. The exit status is dropped, so a
// failed command shows only as missing output.
std::string OutputOf(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

std::string FindGameWindow(pid_t pid, int timeout_ms) {
  // With --all a window must match both the process id and the title; otherwise xdotool accepts
  // either.
  const std::string search = "xdotool search --all --pid " + std::to_string(pid) + " --name 'Ping:' 2>/dev/null";
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  do {
    const std::string found = OutputOf(search);
    // xdotool prints one window id a line; the first is taken when several match.
    if (!found.empty()) return found.substr(0, found.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (Clock::now() < deadline);
  return {};
}

std::string WindowTitle(const std::string& window) {
  std::string title = OutputOf("xdotool getwindowname " + window + " 2>/dev/null");
  if (!title.empty() && title.back() == '\n') title.pop_back();
  return title;
}

std::uint32_t Screenshot::Pixel(int x, int y) const {
  // Rows are packed at three bytes a pixel: with width 10, pixel (2, 1) starts at (10 + 2) * 3 =
  // 36. The coordinates must lie inside the picture.
  const std::size_t at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
  return static_cast<std::uint32_t>(rgb[at] << 16 | rgb[at + 1] << 8 | rgb[at + 2]);
}

std::optional<Screenshot> TakeScreenshot(const std::string& window, const std::string& scratch_path) {
  // PPM: a short text header, then the raw pixels; nothing to decode.
  OutputOf("import -window " + window + " -depth 8 ppm:" + scratch_path + " 2>/dev/null");
  std::ifstream file(scratch_path, std::ios::binary);
  std::string magic;
  Screenshot shot;
  int max_value = 0;
  // A maximum of 255 means one byte a channel, which the size computed below relies on. A missing
  // or empty file fails here as well.
  if (!(file >> magic >> shot.width >> shot.height >> max_value) || magic != "P6" || max_value != 255) {
    return std::nullopt;
  }
  file.get();  // the single whitespace byte before the pixels
  shot.rgb.resize(static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height) * 3);
  // A file with fewer pixel bytes than its header promises is rejected instead of returned partly
  // filled.
  if (!file.read(reinterpret_cast<char*>(shot.rgb.data()), static_cast<std::streamsize>(shot.rgb.size()))) {
    return std::nullopt;
  }
  return shot;
}

// Tests `done` before looking at the clock, so it is called at least once, even with a timeout of
// 0.
bool WaitFor(const std::function<bool()>& done, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

}  // namespace real_programs
