/*
 * Gathers events under a mutex and hands them over as one batch.
 */
#include "platform/core/loop_inbox.h"

namespace platform {

void LoopInbox::Post(std::function<void()> event) {
  const std::lock_guard lock(mutex_);
  posted_.push_back(std::move(event));
  any_.store(true, std::memory_order_release);
}

void LoopInbox::MovePostedTo(std::deque<std::function<void()>>& queue) {
  std::vector<std::function<void()>> taken;
  {
    const std::lock_guard lock(mutex_);
    taken.swap(posted_);
    any_.store(false, std::memory_order_relaxed);
  }
  // Done after unlocking, so a posting thread waits only for the swap.
  for (std::function<void()>& event : taken) queue.push_back(std::move(event));
}

}  // namespace platform
