#pragma once

#include <optional>
#include <string>

#include "record/recording.h"

namespace app {

// The recording in `path`, or the one line that says why it cannot be replayed.
std::optional<record::Recording> LoadRecording(const std::string& path, std::string& error);

// game-client --replay FILE --check: the session replayed without a window, as fast as it
// goes, every digest checked. One line: on standard output when all match (0), on standard
// error at the first divergence (1) or when the file is refused (2).
int CheckReplay(const std::string& path);

}  // namespace app
