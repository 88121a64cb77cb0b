#include "platform/core/clock.h"

#include <chrono>
#include <ctime>

#include "platform/core/wall_clock.h"

namespace platform {

namespace {
constexpr std::int64_t kMicrosPerSecond = 1'000'000;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

class SystemTimeOfDay final : public WallClock {
 public:
  std::int64_t NowMicros() const override {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  }
};
}  // namespace

const WallClock& SystemWallClock() {
  static const SystemTimeOfDay kClock;
  return kClock;
}

Micros MonotonicClock::Now() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<Micros>(ts.tv_sec) * kMicrosPerSecond + ts.tv_nsec / 1000;
}

std::int64_t FirstTickAtOrAfter(Micros at) {
  // Tick times are rounded up to whole microseconds, so a time up to one microsecond past a
  // tick's exact instant still counts as that tick; otherwise a period started on a tick would
  // end one tick late.
  return CeilDiv(at * kClockTicksPerSecond - (kClockTicksPerSecond - 1), kMicrosPerSecond);
}

std::int64_t LastTickAtOrBefore(Micros at) { return FloorDiv(at * kClockTicksPerSecond, kMicrosPerSecond); }

Micros TickTime(std::int64_t tick) { return CeilDiv(tick * kMicrosPerSecond, kClockTicksPerSecond); }

}  // namespace platform
