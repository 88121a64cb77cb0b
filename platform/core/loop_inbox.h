#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

// Events that other threads hand to an event loop, to run on the loop's thread. A thread holds
// the inbox by shared pointer (EventLoop::Inbox), so it may still post after the loop has gone:
// its events are then never run, and go when the last holder lets the inbox go.
class LoopInbox {
 public:
  // Safe on any thread.
  void Post(std::function<void()> event);
  // On the loop's thread: moves what was posted, in order, to the end of `queue`. The loop looks
  // at every pass, once per remote avatar in a frame, so an empty inbox costs one inlined
  // atomic read.
  void MoveTo(std::deque<std::function<void()>>& queue) {
    if (any_.load(std::memory_order_acquire)) MovePostedTo(queue);
  }

 private:
  void MovePostedTo(std::deque<std::function<void()>>& queue);

  std::mutex mutex_;
  std::vector<std::function<void()>> posted_;
  std::atomic<bool> any_{false};
};

}  // namespace platform
