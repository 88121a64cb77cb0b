#include "standard_output.h"

namespace platform {

// POSIX streams have no text mode: bytes already pass unchanged.
void MakeStandardOutputBinary() {}

}  // namespace platform
