#include "platform/core/event_loop.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>
#include <new>
#include <memory>

#include "platform/core/timer.h"
#include "platform/core/window.h"

namespace platform {

EventLoop::EventLoop(Clock& clock) : clock_(clock) {}

EventLoop::~EventLoop() = default;

void EventLoop::PostInput(std::function<void()> event) {
  if (divert_ != nullptr) {
    divert_->PostInput(std::move(event));
    return;
  }
  input_.push_back(std::move(event));
}

void EventLoop::Register(Timer& timer) {
  timer.serial_ = next_serial_++;
  timers_.push_back(&timer);
}

void EventLoop::Unregister(Timer& timer) { std::erase(timers_, &timer); }

void EventLoop::RegisterWindow(Window& window) { windows_.push_back(&window); }

void EventLoop::UnregisterWindow(Window& window) {
  std::erase(windows_, &window);
  if (activeForm == &window) activeForm = nullptr;
}

bool EventLoop::StillRegistered(const Timer* timer, std::uint64_t serial) const {
  for (const Timer* t : timers_) {
    if (t == timer) return t->serial_ == serial;
  }
  return false;
}

void EventLoop::Dispatch(const std::function<void()>& handler) {
  // The game must never freeze behind an error: report it and go on with the next event. Memory
  // running out is no error of one event: the next would meet it too, and reporting it takes
  // memory, so it ends the loop and reaches the program's own word for it.
  try {
    handler();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    if (report_error_)
      report_error_(e.what());
    else
      std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
    if (report_error_)
      report_error_("unknown exception");
    else
      std::fprintf(stderr, "unknown exception\n");
  }
}

void EventLoop::PumpSystemInput(Micros now) {
  // Asking the window system costs far more than the rest of an idle ProcessMessages, which the
  // frame step runs once per remote avatar; the system has news at most once per clock tick.
  if (system_ == nullptr) return;
  const std::int64_t tick = LastTickAtOrBefore(now);
  if (tick == last_pump_) return;
  last_pump_ = tick;
  system_->PumpInput();
}

bool EventLoop::RunOneInput() {
  if (input_.empty()) return false;
  std::function<void()> event = std::move(input_.front());
  input_.pop_front();
  Dispatch(event);
  return true;
}

bool EventLoop::RunOneDueTimer(std::int64_t due_by) {
  Timer* due = nullptr;
  for (Timer* t : timers_) {
    if (!t->armed_ || t->due_tick_ > due_by || t->running_depth_ >= kMaxTimerNesting) continue;
    if (due == nullptr || t->due_tick_ < due->due_tick_) due = t;
  }
  if (due == nullptr) return false;
  timer_due_at_ = clock_.Now();
  due->Reload(LastTickAtOrBefore(timer_due_at_));
  const std::uint64_t serial = due->serial_;
  const std::shared_ptr<const std::function<void()>> handler = due->on_timer_;
  ++due->running_depth_;
  Dispatch(*handler);
  if (StillRegistered(due, serial)) --due->running_depth_;
  return true;
}

void EventLoop::ProcessMessages() {
  ++depth_;
  // Only ticks already due when the call began count as waiting: a handler slower than its own
  // timer would otherwise find itself due again on every return and never let the call end.
  const std::int64_t due_by = LastTickAtOrBefore(clock_.Now());
  while (!quit_) {
    PumpSystemInput(clock_.Now());
    inbox_->MoveTo(input_);
    if (RunOneInput()) continue;
    if (!RunOneDueTimer(due_by)) break;
  }
  --depth_;
}

Micros EventLoop::NextDueTime() const {
  Micros next = std::numeric_limits<Micros>::max();
  for (const Timer* t : timers_) {
    if (t->armed_ && t->running_depth_ < kMaxTimerNesting) next = std::min(next, TickTime(t->due_tick_));
  }
  return next;
}

Micros EventLoop::RunPassesUntilWait() {
  // Whatever the wait brought is looked for at once.
  last_pump_ = -1;
  while (!quit_) {
    ProcessMessages();
    if (quit_) break;
    if (system_ != nullptr) system_->PaintAndPresent();
    if (!input_.empty()) continue;
    const Micros next = NextDueTime();
    const Micros now = clock_.Now();
    const Micros wait = next == std::numeric_limits<Micros>::max() ? 100'000 : std::max<Micros>(0, next - now);
    if (wait > 0 && system_ != nullptr) return wait;
  }
  return 0;
}

void EventLoop::Run() {
  while (!quit_) {
    const Micros wait = RunPassesUntilWait();
    if (!quit_) system_->WaitForInput(wait);
  }
}

void EventLoop::RunUntil(VirtualClock& clock, Micros until) {
  ProcessMessages();
  if (system_ != nullptr) system_->PaintAndPresent();
  while (!quit_) {
    const Micros next = NextDueTime();
    if (next > until) break;
    clock.Set(std::max(clock.Now(), next));
    ProcessMessages();
    if (system_ != nullptr) system_->PaintAndPresent();
  }
  if (clock.Now() < until) clock.Set(until);
  ProcessMessages();
}

}  // namespace platform
