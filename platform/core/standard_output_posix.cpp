#include "platform/core/standard_output.h"

#include <unistd.h>

namespace platform {

// POSIX streams have no text mode: bytes already pass unchanged.
void MakeStandardOutputBinary() {}

bool StandardOutputIsTerminal() {
  static const bool kTerminal = isatty(STDOUT_FILENO) == 1;
  return kTerminal;
}

}  // namespace platform
