#include "platform/core/standard_output.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace platform {
namespace {

// The C runtime's standard output writes to this handle. A console answers GetConsoleMode; a
// file, a pipe, the NUL device (which _isatty would call a terminal) or no handle at all, as a
// windowed program started without one has, does not.
bool AskSystemIfConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

}  // namespace

void MakeStandardOutputBinary() {
  // A program with windows started from the desktop has no standard output at all.
  const int output = _fileno(stdout);
  if (output >= 0) _setmode(output, _O_BINARY);
}

bool StandardOutputIsTerminal() {
  static const bool kTerminal = AskSystemIfConsole();
  return kTerminal;
}

}  // namespace platform
