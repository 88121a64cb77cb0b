#pragma once

// The real programs, game-client and game-server, as child processes on a real (virtual)
// display, for the tests that drive them from outside as a player and an X server would. Every
// wait here is a poll loop with a deadline.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace real_programs {

// The client knows only port 8080. Where this process may (as root, on a local display), it
// moves into a network namespace of its own, with a loopback of its own, so that port 8080 is
// its alone whatever else runs on the machine; the X server stays reachable through its socket
// file. Once per process; false when it stays where it was.
bool TakePrivateNetwork();

// Whether 127.0.0.1:`port` can be bound now.
bool PortIsFree(std::uint16_t port);

// The program's path in this build.
std::string ProgramPath(const std::string& name);

// A child process whose standard output and error go to files of a fresh directory, so that
// neither can fill a pipe and stall it. Killed, if still running, when this goes. Its settings
// folder (XDG_CONFIG_HOME) is an empty one of that directory, so that no settings of whoever
// runs the tests reach it.
class ChildProcess {
 public:
  // With `standard_output` a descriptor of the caller's (a pseudo-terminal, a pipe), the child
  // writes its standard output there instead, and ReadLine has nothing to read. `environment`
  // ("NAME=value") goes into the child's environment over this process's.
  ChildProcess(const std::string& path, const std::vector<std::string>& args, int standard_output = -1,
               const std::vector<std::string>& environment = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  bool Running();
  // SIGTERM, then waits up to `timeout_ms` for the exit: the exit code, or nullopt when it did
  // not exit by itself in time (then it is killed) or died of a signal.
  std::optional<int> Stop(int timeout_ms = 20'000);
  // Waits up to `timeout_ms` for the process to exit by itself: its exit code, or nullopt when it
  // did not (then it is killed) or died of a signal.
  std::optional<int> WaitForExit(int timeout_ms);

  // The next complete line of standard output (LF or CR LF stripped); false when none came
  // within `timeout_ms`.
  bool ReadLine(std::string& line, int timeout_ms);
  std::string Stderr() const;

 private:
  void Reap(int status);

  pid_t pid_ = -1;
  std::string directory_;
  std::string stdout_path_;
  std::string stderr_path_;
  std::size_t stdout_read_ = 0;
  std::string pending_;
  std::optional<int> exit_code_;
  bool exited_ = false;
};

// What a shell command prints on its standard output.
std::string OutputOf(const std::string& command);

// Polls `done` every 50 ms until it holds (true) or `timeout_ms` passed (false).
bool WaitFor(const std::function<bool()>& done, int timeout_ms);

// The game window of a client process (the one whose title carries the ping), once it has
// appeared; empty when it did not within `timeout_ms`.
std::string FindGameWindow(pid_t pid, int timeout_ms);
std::string WindowTitle(const std::string& window);
// Asks the program that shows `window` to close it, as a window manager's close button does
// (WM_DELETE_WINDOW); false when the request could not be sent.
bool AskToClose(const std::string& window);

// A picture of a window as 8-bit RGB rows.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  std::uint32_t Pixel(int x, int y) const;  // 0xRRGGBB
};
std::optional<Screenshot> TakeScreenshot(const std::string& window, const std::string& scratch_path);

}  // namespace real_programs
