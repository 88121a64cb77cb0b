#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/loop_inbox.h"
#include "platform/core/window_input.h"

namespace platform {

class Timer;
class Window;

// Where input comes from and where frames go: the desktop of the build (platform/sdl,
// platform/win32), or platform/headless in tests and benchmarks.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  // Moves the events the system has for us into the loop (EventLoop::PostInput).
  virtual void PumpInput() = 0;
  // Sleeps until input arrives or `timeout` has passed.
  virtual void WaitForInput(Micros timeout) = 0;
  // Repaints invalidated windows and shows every window whose pixels changed.
  virtual void PaintAndPresent() = 0;
};

// One event loop on one thread. Input events run first, in order; timer ticks run only when no
// input waits, earliest due first. Handlers may run ProcessMessages re-entrantly.
class EventLoop {
 public:
  explicit EventLoop(Clock& clock);
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  Clock& GetClock() const { return clock_; }
  void SetWindowSystem(WindowSystem* system) { system_ = system; }

  // Queues an input event (a key, a click, a window event) to run in order.
  void PostInput(std::function<void()> event);
  // Input posted here goes to `other` instead (null: here again). A replay shown to a person
  // runs the person's keys in a loop of their own: the replayed loop must make its passes as
  // the recording has them.
  void DivertInputTo(EventLoop* other) { divert_ = other; }
  // Where other threads post events for this loop's thread (a look-up's answer). Each pass of
  // the loop moves them behind the input waiting. The loop never sleeps past its next timer,
  // and the game window's frame timer ticks at 60 Hz, so such an event waits at most a frame.
  const std::shared_ptr<LoopInbox>& Inbox() const { return inbox_; }

  // Runs every waiting event, each to completion, until none is left.
  void ProcessMessages();
  // The clock's reading when the loop found the running timer due. A handler that wants the
  // time takes it from here rather than reading the clock again: a recorded session replays
  // its clock read by read, and a read more would shift every one after it. Timers run inside
  // the handler (through ProcessMessages) move it on, so take it at the handler's start.
  Micros TimerDueAt() const { return timer_due_at_; }
  // Runs until Quit; sleeps while nothing is due.
  void Run();
  // The passes Run makes between two sleeps: each runs every waiting event, then the window
  // system paints and presents. Returns how long nothing is due, which Run then sleeps, or 0 once
  // Quit is asked. A window system whose wait is held by a loop of the system's own (Windows,
  // while the user drags a window) runs the loop from there with this, the passes as Run makes them.
  Micros RunPassesUntilWait();
  void Quit() {
    quit_ = true;
    ++quit_requests_;
  }
  bool QuitRequested() const { return quit_; }
  // How many times Quit was asked, so that one asked again after the loop ended is seen too.
  std::uint64_t QuitRequests() const { return quit_requests_; }

  // For tests on a VirtualClock: advances the clock grid tick by grid tick up to `until`,
  // running whatever falls due at each tick.
  void RunUntil(VirtualClock& clock, Micros until);

  // An exception escaping a handler is caught at dispatch and reported here; the loop goes on.
  // std::bad_alloc alone goes on out of the loop.
  void SetErrorReporter(std::function<void(const std::string&)> reporter) { report_error_ = std::move(reporter); }

  // Top-level windows, for the window system to paint and show.
  const std::vector<Window*>& Windows() const { return windows_; }
  // The form that last had the focus, so that activation fires only when focus moves between
  // the application's own forms.
  Window* activeForm = nullptr;
  // Sees every input the window system hands one of the loop's windows (window_input.h).
  WindowInputGate windowInputGate;

  // How deep one timer's handler may nest inside itself through ProcessMessages. Without a cap
  // a frame step slower than the frame timer would nest without end.
  static constexpr int kMaxTimerNesting = 3;

 private:
  friend class Timer;
  friend class Window;
  void Register(Timer& timer);
  void Unregister(Timer& timer);
  void RegisterWindow(Window& window);
  void UnregisterWindow(Window& window);
  bool StillRegistered(const Timer* timer, std::uint64_t serial) const;
  void Dispatch(const std::function<void()>& handler);
  bool RunOneInput();
  bool RunOneDueTimer(std::int64_t due_by);
  void PumpSystemInput(Micros now);
  Micros NextDueTime() const;

  Clock& clock_;
  WindowSystem* system_ = nullptr;
  EventLoop* divert_ = nullptr;
  std::deque<std::function<void()>> input_;
  std::shared_ptr<LoopInbox> inbox_ = std::make_shared<LoopInbox>();
  std::vector<Timer*> timers_;
  std::uint64_t next_serial_ = 1;
  std::vector<Window*> windows_;
  std::function<void(const std::string&)> report_error_;
  Micros last_pump_ = -1;
  Micros timer_due_at_ = 0;
  int depth_ = 0;
  bool quit_ = false;
  std::uint64_t quit_requests_ = 0;
};

}  // namespace platform
