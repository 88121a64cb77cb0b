#include "platform/core/timer.h"

#include <algorithm>
#include <utility>

#include "platform/core/event_loop.h"

namespace platform {

Timer::Timer(Component* owner, EventLoop& loop) : Component(owner), loop_(loop) { loop_.Register(*this); }

Timer::~Timer() { loop_.Unregister(*this); }

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Rearm();
}

void Timer::SetInterval(std::uint32_t ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Rearm();
}

void Timer::SetOnTimer(std::function<void()> handler) {
  on_timer_ = handler != nullptr ? std::make_shared<const std::function<void()>>(std::move(handler)) : nullptr;
  Rearm();
}

std::int64_t Timer::IntervalTicks() const {
  // The window system raises short intervals to its minimum, then waits for the clock grid.
  const std::int64_t ms = std::max(interval_, kMinimumInterval);
  return (ms * kClockTicksPerSecond + 999) / 1000;
}

void Timer::Rearm() {
  armed_ = enabled_ && interval_ != 0 && on_timer_ != nullptr;
  if (!armed_) return;
  const Micros period_end = loop_.GetClock().Now() + static_cast<Micros>(std::max(interval_, kMinimumInterval)) * 1000;
  due_tick_ = FirstTickAtOrAfter(period_end);
}

void Timer::Reload(std::int64_t now_tick) {
  // From the last deadline, so the rhythm holds; a loop that fell behind restarts from now, so
  // the missed ticks merge into the one just delivered instead of bursting.
  due_tick_ += IntervalTicks();
  if (due_tick_ <= now_tick) due_tick_ = now_tick + IntervalTicks();
}

}  // namespace platform
