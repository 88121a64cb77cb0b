/*
 * Asks the system on the first call and keeps that answer.
 */
#include "terminal.h"

#include <unistd.h>

namespace platform {

bool StandardOutputIsTerminal() {
  static const bool terminal = isatty(STDOUT_FILENO) == 1;
  return terminal;
}

}  // namespace platform
