#include "terminal.h"

#include <windows.h>

namespace platform {
namespace {

// The C runtime's standard output writes to this handle. A console answers GetConsoleMode; a
// file, a pipe, the NUL device (which _isatty would call a terminal) or no handle at all, as a
// windowed program started without one has, does not.
bool AskSystem() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

}  // namespace

bool StandardOutputIsTerminal() {
  static const bool terminal = AskSystem();
  return terminal;
}

}  // namespace platform
