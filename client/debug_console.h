#pragma once

namespace platform {
class ConsoleWindow;
}

namespace client {

// The debug console, the stand-in for a process console: one window that the process gets at
// the first activation of the game window, hidden at first, shown by T. Lines logged before it
// exists are kept and shown once it does. One for the client, handed to the handlers that show
// or hide it.
class DebugConsole {
 public:
  // Where the console is shown; the program gives its console window at start-up.
  void SetWindow(platform::ConsoleWindow* window) { window_ = window; }

  // Gives the process its console; a process that has one keeps it.
  void Allocate() { allocated_ = true; }
  bool Allocated() const { return allocated_; }
  // SW_SHOW / SW_HIDE on the console's window; nothing while there is none.
  void Show();
  void Hide();

 private:
  platform::ConsoleWindow* window_ = nullptr;
  bool allocated_ = false;
};

}  // namespace client
