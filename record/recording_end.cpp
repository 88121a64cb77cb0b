/*
 * Two flags carry the handshake between threads: asked_ goes to the loop, finished_ comes back
 * under the mutex, and recorder_ is used only in Finish.
 */
#include "record/recording_end.h"

#include <optional>

namespace record {

RecordingEnd::RecordingEnd(Recorder& recorder) : recorder_(recorder), loop_thread_(std::this_thread::get_id()) {}

void RecordingEnd::Finish() {
  const std::optional<std::string> failure = recorder_.Finish();
  // Said before a thread waiting to end the process hears of the end.
  if (failure && onIncomplete) onIncomplete(*failure);
  {
    // Without the lock, a waiter between its test and its sleep could miss the notification.
    const std::lock_guard lock(mutex_);
    finished_ = true;
  }
  finished_changed_.notify_all();
}

void RecordingEnd::FinishBeforeTheProcessEnds(std::chrono::milliseconds longest_wait) {
  if (std::this_thread::get_id() == loop_thread_) {
    Finish();
    return;
  }
  std::unique_lock lock(mutex_);
  asked_.store(true, std::memory_order_release);
  // Tests finished_ before sleeping, so an already finished recording returns at once.
  finished_changed_.wait_for(lock, longest_wait, [this] { return finished_; });
}

}  // namespace record
