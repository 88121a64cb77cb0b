#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace record {

// The time of a replay shown to a person, as its keys set it: P pauses and resumes, Right
// shows one more frame and pauses, Up and Down double and halve the speed (x0.25 to x8), PageDown
// and PageUp go forward and back 10 s, Home goes back to the start. None of them is a key of the
// game, and the replayed game never sees them. A seek runs the replay as fast as it goes to where
// it was asked for, checking as it goes; back means from the start again, since a replay runs only
// forward. Times: the recording's in ms, the real one in µs.
class ReplayControls {
 public:
  static constexpr std::int64_t kSeekMs = 10'000;

  // The key's Windows virtual-key code; false when it is none of the replay's.
  bool Press(std::uint16_t key, std::int64_t replay_ms, std::int64_t real_us, std::int64_t frames);

  // The real time at which the replay shows what the recording has at `replay_ms`; none while
  // paused; at once while seeking.
  std::optional<std::int64_t> RealTimeFor(std::int64_t replay_ms) const;
  // After each presented frame: a step ends in a pause once its frame is shown, a seek once it has
  // reached its time.
  void Presented(std::int64_t frames, std::int64_t replay_ms, std::int64_t real_us);

  bool Paused() const { return paused_ && !stepping_; }
  double Speed() const;
  // A seek under way, to the recording's time it goes to.
  std::optional<std::int64_t> SeekingTo() const { return seek_to_ms_; }
  // Home, or a seek back: the replay starts again from the beginning.
  bool RestartRequested() const { return restart_; }
  // The replay has started again: Home from the beginning at x1; a seek back keeps its speed and
  // runs on to its time.
  void Restarted();
  // The recording has no more: a seek past its end ends there.
  void ReachedTheEnd() { seek_to_ms_.reset(); }

  // What the title shows after the recorded status: "Replay 01:23.4 / 05:00.0 x1" (and
  // "paused", or "seeking").
  std::string Title(std::int64_t replay_ms, std::int64_t length_ms) const;

 private:
  // Real time runs from here: replay time `base_ms_` fell on real time `base_us_`.
  void Rebase(std::int64_t replay_ms, std::int64_t real_us);

  int speed_step_ = 2;  // x0.25, x0.5, x1, x2, x4, x8
  bool paused_ = false;
  bool stepping_ = false;
  std::int64_t step_until_frame_ = 0;
  std::optional<std::int64_t> seek_to_ms_;
  bool restart_ = false;
  bool home_ = false;
  bool started_ = false;
  std::int64_t base_ms_ = 0;
  std::int64_t base_us_ = 0;
};

// "mm:ss.s", to the nearest tenth of a second; "h:mm:ss.s" from an hour on.
std::string ReplayClockText(std::int64_t ms);

}  // namespace record
