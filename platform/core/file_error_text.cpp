/*
 * Puts an errno value into words, with phrases of its own for the disk's limits.
 */
#include "platform/core/file_error_text.h"

#include <cerrno>
#include <cstring>

namespace platform {

std::string FileErrorText(int error_number) {
  switch (error_number) {
    case ENOSPC: return "no space left on the disk";
#ifdef EDQUOT
    // Guarded because not every system defines this constant.
    case EDQUOT: return "the disk quota is used up";
#endif
    case EFBIG: return "the file has grown larger than the system allows";
    case EROFS: return "the disk is read-only";
    default: return std::strerror(error_number);
  }
}

}  // namespace platform
