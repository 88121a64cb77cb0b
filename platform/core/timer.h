#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/clock.h"
#include "platform/core/component.h"

namespace platform {

class EventLoop;

// A repeating timer with the window system's rules:
// - it ticks while Enabled, Interval is not 0 and a handler is bound, and is armed (a fresh full
//   period) the moment the last of these becomes true;
// - setting Enabled or Interval to the value it has changes nothing, so a running period goes on;
// - intervals below 10 ms count as 10 ms, and ticks fall on the 60 Hz clock grid;
// - at most one tick is pending: ticks missed while the thread was busy merge into one.
class Timer : public Component {
 public:
  static constexpr std::uint32_t kDefaultInterval = 1000;
  static constexpr std::uint32_t kMinimumInterval = 10;

  Timer(Component* owner, EventLoop& loop);
  ~Timer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  std::uint32_t Interval() const { return interval_; }
  void SetInterval(std::uint32_t ms);
  void SetOnTimer(std::function<void()> handler);

  bool Armed() const { return armed_; }
  // The grid tick at which the next tick falls due; meaningful only while Armed.
  std::int64_t DueTick() const { return due_tick_; }

 private:
  friend class EventLoop;
  void Rearm();
  void Reload(std::int64_t now_tick);
  std::int64_t IntervalTicks() const;

  EventLoop& loop_;
  bool enabled_ = true;
  std::uint32_t interval_ = kDefaultInterval;
  // Shared so that a tick holds the handler it runs without copying it: the handler may rebind
  // or destroy its own timer.
  std::shared_ptr<const std::function<void()>> on_timer_;
  bool armed_ = false;
  std::int64_t due_tick_ = 0;
  int running_depth_ = 0;  // how many of this timer's handlers are on the stack
  std::uint64_t serial_ = 0;
};

}  // namespace platform
