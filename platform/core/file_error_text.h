#pragma once

#include <string>

namespace platform {

// Why a file could not be written, from the errno of the call that failed, in words for a console
// line: the causes a player can act on (a full disk, a quota, a read-only disk) said plainly, every
// other one as the system words it.
std::string FileErrorText(int error_number);

}  // namespace platform
