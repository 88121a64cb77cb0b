#pragma once

#include <cstdint>

namespace platform {

// Monotonic time in microseconds. The event loop reads it through a Clock so that tests can
// drive every timer on a virtual clock instead of sleeping.
using Micros = std::int64_t;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Micros Now() const = 0;
};

class MonotonicClock final : public Clock {
 public:
  Micros Now() const override;
};

class VirtualClock final : public Clock {
 public:
  Micros Now() const override { return now_; }
  void Advance(Micros by) { now_ += by; }
  void Set(Micros at) { now_ = at; }

 private:
  Micros now_ = 0;
};

// The window system delivers timer ticks on a 60 Hz grid: tick k happens at k/60 s.
inline constexpr std::int64_t kClockTicksPerSecond = 60;

// Index of the first grid tick at or after `at`.
std::int64_t FirstTickAtOrAfter(Micros at);
// Index of the last grid tick at or before `at`.
std::int64_t LastTickAtOrBefore(Micros at);
// Time of grid tick `tick`, rounded up to a whole microsecond.
Micros TickTime(std::int64_t tick);

}  // namespace platform
