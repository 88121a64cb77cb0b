#include "debug_console.h"

#include <string>
#include <string_view>

#include "log_line.h"
#include "platform/core/console_window.h"

namespace client {

namespace {
platform::ConsoleWindow* console_window = nullptr;
bool allocated = false;
}  // namespace

void InstallConsoleWindow(platform::ConsoleWindow* window) {
  console_window = window;
  if (window == nullptr) {
    SetLogSink({});
    return;
  }
  SetLogSink([](std::string_view line) {
    if (console_window != nullptr) console_window->AppendLine(line);
  });
}

bool AllocConsole() {
  if (allocated) return false;
  allocated = true;
  return true;
}

bool HasConsole() { return allocated; }

void ShowConsole() {
  if (allocated && console_window != nullptr) console_window->Show();
}

void HideConsole() {
  if (allocated && console_window != nullptr) console_window->Hide();
}

}  // namespace client
