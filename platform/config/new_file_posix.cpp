#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/config/new_file.h"

namespace platform {
namespace {

// Another file took each name tried: something is wrong beyond chance.
constexpr int kMostTries = 100;

bool WriteWhole(int file, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(file, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

NewFile WriteNewFileBeside(const std::filesystem::path& beside, std::string_view text) {
  std::random_device random;
  std::mt19937_64 names(static_cast<std::uint64_t>(random()) << 32 ^ random() ^ static_cast<std::uint64_t>(getpid()));
  for (int tries = 0; tries < kMostTries; ++tries) {
    const std::filesystem::path path = NewFileName(beside, names());
    // O_EXCL: made here or not at all, never through a link of that name. 0666 as any file the
    // user makes, less the user's umask.
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file < 0 && errno == EEXIST) continue;
    if (file < 0) return {.path = {}, .error = std::strerror(errno)};
    const bool written = WriteWhole(file, text);
    const int write_error = errno;
    const bool closed = close(file) == 0;
    if (written && closed) return {.path = path, .error = std::nullopt};
    const std::string why = std::strerror(written ? errno : write_error);
    unlink(path.c_str());
    return {.path = {}, .error = why};
  }
  return {.path = {}, .error = "no new file could be made beside it"};
}

}  // namespace platform
