#include "record/time_layers.h"

namespace record {

platform::Micros ClockStepAtOrBefore(platform::Micros at) {
  constexpr std::int64_t kStepsPerSecond = 960, kMicrosPerSecond = 1'000'000;
  static_assert(kStepsPerSecond % platform::kClockTicksPerSecond == 0);
  // Both ends rounded as the ticks' own times are (platform::TickTime), so that a tick's time
  // is a step's.
  std::int64_t step = at * kStepsPerSecond / kMicrosPerSecond;
  if (step * kMicrosPerSecond > at * kStepsPerSecond) --step;
  const std::int64_t time = step * kMicrosPerSecond;
  return time / kStepsPerSecond + (time % kStepsPerSecond > 0 ? 1 : 0);
}

platform::Micros RecordingClock::Now() const {
  const platform::Micros now = inner_.Now();
  if (now < step_from_ || now >= step_to_) {
    step_from_ = ClockStepAtOrBefore(now);
    // The next step's time: a step is 1041 or 1042 µs, and the next starts at the first
    // microsecond whose step differs.
    step_to_ = step_from_ + 1041;
    if (ClockStepAtOrBefore(step_to_) == step_from_) ++step_to_;
  }
  recorder_.ClockRead(step_from_);
  return step_from_;
}

std::int64_t RecordingWallClock::NowMicros() const {
  const std::int64_t now = inner_.NowMicros();
  LineWriter line = recorder_.Event("wall");
  line.Add("us", now);
  recorder_.Write(line);
  return now;
}

}  // namespace record
