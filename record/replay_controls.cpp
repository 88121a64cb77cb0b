#include "record/replay_controls.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "record/record_line.h"

namespace record {
namespace {

constexpr std::uint16_t kVkPageUp = 0x21, kVkPageDown = 0x22, kVkHome = 0x24, kVkUp = 0x26, kVkRight = 0x27,
                        kVkDown = 0x28, kVkP = 'P';
constexpr double kSpeeds[] = {0.25, 0.5, 1, 2, 4, 8};
constexpr int kSpeedSteps = 6;

}  // namespace

std::string ReplayClockText(std::int64_t ms) {
  // Rounded to the tenth before it is split, so that 59.96 s is a whole minute and never "00:60.0".
  const std::int64_t tenths = (std::max<std::int64_t>(ms, 0) + 50) / 100;
  const std::int64_t minutes = tenths / 600, hours = minutes / 60;
  const auto seconds = static_cast<int>(tenths % 600 / 10), tenth = static_cast<int>(tenths % 10);
  char text[48];
  if (hours == 0) {
    std::snprintf(text, sizeof text, "%02d:%02d.%d", static_cast<int>(minutes), seconds, tenth);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02d:%02d.%d", static_cast<long long>(hours), static_cast<int>(minutes % 60),
                  seconds, tenth);
  }
  return text;
}

double ReplayControls::Speed() const { return kSpeeds[speed_step_]; }

void ReplayControls::Rebase(std::int64_t replay_ms, std::int64_t real_us) {
  base_ms_ = replay_ms;
  base_us_ = real_us;
  started_ = true;
}

bool ReplayControls::Press(std::uint16_t key, std::int64_t replay_ms, std::int64_t real_us, std::int64_t frames) {
  switch (key) {
    case kVkP:
      paused_ = !paused_;
      stepping_ = false;
      break;
    case kVkRight:
      paused_ = true;
      stepping_ = true;
      step_until_frame_ = frames + 1;
      break;
    case kVkUp:
      if (speed_step_ + 1 < kSpeedSteps) ++speed_step_;
      break;
    case kVkDown:
      if (speed_step_ > 0) --speed_step_;
      break;
    case kVkPageDown:
      // A second press while one runs goes on from where the first goes.
      seek_to_ms_ = seek_to_ms_.value_or(replay_ms) + kSeekMs;
      break;
    case kVkPageUp:
      seek_to_ms_ = std::max<std::int64_t>(0, seek_to_ms_.value_or(replay_ms) - kSeekMs);
      // Still ahead of where the replay stands (a seek forward under way): no need to go back.
      if (*seek_to_ms_ < replay_ms) restart_ = true;
      break;
    case kVkHome:
      restart_ = true;
      home_ = true;
      seek_to_ms_.reset();
      break;
    default: return false;
  }
  // From here on the time runs at the new pace from where the replay stands.
  Rebase(replay_ms, real_us);
  return true;
}

void ReplayControls::Restarted() {
  if (home_) *this = ReplayControls();
  restart_ = false;
  started_ = false;
}

std::optional<std::int64_t> ReplayControls::RealTimeFor(std::int64_t replay_ms) const {
  if (seek_to_ms_) return std::numeric_limits<std::int64_t>::min();
  if (paused_ && !stepping_) return std::nullopt;
  // A step shows its frame at once.
  if (stepping_ || !started_) return base_us_;
  return base_us_ + static_cast<std::int64_t>(static_cast<double>(replay_ms - base_ms_) * 1000.0 / Speed());
}

void ReplayControls::Presented(std::int64_t frames, std::int64_t replay_ms, std::int64_t real_us) {
  if (!started_) Rebase(replay_ms, real_us);
  if (seek_to_ms_ && replay_ms >= *seek_to_ms_) {
    seek_to_ms_.reset();
    Rebase(replay_ms, real_us);
  }
  if (stepping_ && frames >= step_until_frame_) {
    stepping_ = false;
    Rebase(replay_ms, real_us);
  }
}

std::string ReplayControls::Title(std::int64_t replay_ms, std::int64_t length_ms) const {
  char speed[16];
  std::snprintf(speed, sizeof speed, "x%g", Speed());
  return Join({"Replay ", ReplayClockText(replay_ms), " / ", ReplayClockText(length_ms), " ", speed,
               seek_to_ms_ ? " seeking"
               : Paused()  ? " paused"
                           : ""});
}

}  // namespace record
