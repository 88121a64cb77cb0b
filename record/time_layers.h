#pragma once

// The two clocks a session reads, the loop's and the time of day (the ping's): the recording's
// halves, which write down each value the client read, beside the replay's, which give the same
// values back read by read.
#include <cstdint>

#include "platform/core/clock.h"
#include "platform/core/wall_clock.h"
#include "record/recorder.h"
#include "record/replayer.h"

namespace record {

// The loop's clock on a grid of 1/960 s, sixteen steps to each 60 Hz tick of the timers: a loop
// that reads its clock many times a frame then reads few distinct values, and the file stays
// small, while every tick still falls due at its own time (a loop that wakes at a tick reads
// that tick, not the step before it, and sleeps no second time).
class RecordingClock final : public platform::Clock {
 public:
  RecordingClock(const platform::Clock& inner, Recorder& recorder) : inner_(inner), recorder_(recorder) {}
  platform::Micros Now() const override;

 private:
  const platform::Clock& inner_;
  Recorder& recorder_;
  // The step the last read fell in, [from, to): most reads fall in the same one.
  mutable platform::Micros step_from_ = 0, step_to_ = 0;
};

// The last step of the recording clock's grid at or before `at`.
platform::Micros ClockStepAtOrBefore(platform::Micros at);

class ReplayClock final : public platform::Clock {
 public:
  explicit ReplayClock(Replayer& replayer) : replayer_(replayer) {}
  platform::Micros Now() const override { return replayer_.ReadClock(); }

 private:
  Replayer& replayer_;
};

class RecordingWallClock final : public platform::WallClock {
 public:
  RecordingWallClock(const platform::WallClock& inner, Recorder& recorder) : inner_(inner), recorder_(recorder) {}
  std::int64_t NowMicros() const override;

 private:
  const platform::WallClock& inner_;
  Recorder& recorder_;
};

class ReplayWallClock final : public platform::WallClock {
 public:
  explicit ReplayWallClock(Replayer& replayer) : replayer_(replayer) {}
  std::int64_t NowMicros() const override { return replayer_.ReadWall(); }

 private:
  Replayer& replayer_;
};

}  // namespace record
