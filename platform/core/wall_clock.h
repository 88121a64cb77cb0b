#pragma once

#include <cstdint>

namespace platform {

// The time of day in microseconds since 1970 (UTC), as the latency probe reads it; a recording
// of the session writes each reading down and its replay gives them back.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual std::int64_t NowMicros() const = 0;
};

// The system's; one for the process.
const WallClock& SystemWallClock();

}  // namespace platform
