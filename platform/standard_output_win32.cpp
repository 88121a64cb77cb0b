#include "standard_output.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace platform {

void MakeStandardOutputBinary() {
  // A program with windows started from the desktop has no standard output at all.
  const int output = _fileno(stdout);
  if (output >= 0) _setmode(output, _O_BINARY);
}

}  // namespace platform
