// Any bytes as a recording's file, replayed and checked by the whole client without a window, as
// --replay FILE --check does. Each ends in one of the check's outcomes: the file cannot be read or
// its header is refused (one line that says why), a line of it is refused (its number and why),
// the replay diverges (where), or every digest matches; never a crash, a hang (the fuzzer's
// -timeout) or memory without bound (-rss_limit_mb).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/replay_check.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// The check reads a file, as the program does, so that the reading of compressed files is in.
const std::string& ScratchPath() {
  static const std::string path = "/tmp/replay_check_fuzz_" + std::to_string(getpid()) + ".rec";
  return path;
}

bool OneLine(const std::string& text) { return !text.empty() && text.find('\n') == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(ScratchPath().c_str(), "wb");
  Check(file != nullptr);
  Check(std::fwrite(data, 1, size, file) == size);
  Check(std::fclose(file) == 0);

  std::string error;
  const std::optional<app::CheckOutcome> outcome = app::RunCheck(ScratchPath(), error);
  if (!outcome) {
    Check(OneLine(error));
    return 0;
  }
  if (outcome->refusal) {
    Check(outcome->refusal->starts_with("line ") && OneLine(*outcome->refusal));
  } else if (outcome->divergence) {
    Check(!outcome->divergence->empty());
  }
  Check(outcome->digests >= 0 && outcome->digests <= outcome->frames && outcome->lengthMs >= 0);
  return 0;
}
