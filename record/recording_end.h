#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "record/recorder.h"

namespace record {

// The end of a recording: its end line, the compressed stream ended and the file closed, when the
// loop ends or when the process ends at once (the console closed, the X server gone, the Windows
// session ending), on whichever thread ends it. The recorder belongs to the loop's thread: another
// thread asks the loop to finish after its next present, where a pass of the loop is whole, and
// waits for that a bounded while; the loop presents at least once a frame.
class RecordingEnd {
 public:
  // On the loop's thread.
  explicit RecordingEnd(Recorder& recorder);

  // On the loop's thread: the end line and the rest to the disk. Again, nothing more.
  void Finish();
  // The process ends once this returns. On the loop's thread, Finish; on another, waits up to
  // `longest_wait` for the loop to finish (AfterPresent), and leaves the file as it stands if it
  // does not.
  void FinishBeforeTheProcessEnds(std::chrono::milliseconds longest_wait);
  // On the loop's thread after each present: finishes when another thread asked.
  void AfterPresent() {
    if (asked_.load(std::memory_order_acquire)) Finish();
  }

  // Hears why the file could not be written whole, once, whichever way it ended.
  std::function<void(const std::string& why)> onIncomplete;

 private:
  Recorder& recorder_;
  const std::thread::id loop_thread_;
  std::atomic<bool> asked_{false};
  std::mutex mutex_;
  std::condition_variable finished_changed_;
  bool finished_ = false;
};

}  // namespace record
