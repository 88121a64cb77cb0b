#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "record/recording.h"

namespace app {

// The recording in `path`, or the one line that says why it cannot be replayed.
std::optional<record::Recording> LoadRecording(const std::string& path, std::string& error);

// What replaying a recording without a window found: its first divergence, if any, and how
// much it checked.
struct CheckOutcome {
  std::optional<std::string> divergence;
  std::int64_t digests = 0;
  std::int64_t frames = 0;
  std::int64_t lengthMs = 0;
};
CheckOutcome RunCheck(const record::Recording& recording);

// game-client --replay FILE --check: the session replayed without a window, as fast as it
// goes, every digest checked. One line: on standard output when all match (0), on standard
// error at the first divergence (1) or when the file is refused (2).
int CheckReplay(const std::string& path);

}  // namespace app
