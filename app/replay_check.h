#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// What replaying a recording without a window found: its first divergence, if any, or the line of
// the file that was refused, and how much it checked; whether the file ends early (no end line)
// and where.
struct CheckOutcome {
  std::optional<std::string> divergence;
  std::optional<std::string> refusal;
  std::int64_t digests = 0;
  std::int64_t frames = 0;
  std::int64_t lengthMs = 0;
  bool endsEarly = false;
  int lastLine = 0;
};
// The recording in `path`, replayed as fast as it goes; nullopt with `error` set when the file
// cannot be read or its header is refused.
std::optional<CheckOutcome> RunCheck(const std::string& path, std::string& error);

// game-client --replay FILE --check: the session replayed without a window, as fast as it
// goes, every digest checked. One line: on standard output when all match (0; a file without
// its end line says where it ends), on standard error at the first divergence (1) or when the
// file is refused (2).
int CheckReplay(const std::string& path);

}  // namespace app
