#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace record {

// Where a recording's lines go: appended to a buffer on the loop's thread, which never waits
// for the disk, and written by a thread of its own at least once a second, at once when much
// has piled up, and all of it at Close. A failed write ends the writing: the lines after it are
// dropped, and the loop learns why from TakeFailure.
class RecordingFile {
 public:
  // Opens (creates or truncates) `path`; null with `error` set when that fails.
  static std::unique_ptr<RecordingFile> Open(const std::string& path, std::string& error);
  ~RecordingFile();  // closes
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;

  void Append(std::string_view lines);
  // Writes what is left and closes the file; what failed, if anything did.
  std::optional<std::string> Close();
  // Why writing stopped, once, on the first call after it did.
  std::optional<std::string> TakeFailure();
  // Whether it has, without waiting for the writer.
  bool Failed() const { return failed_flag_.load(std::memory_order_relaxed); }

  // Bytes handed to Append so far.
  std::uint64_t BytesAppended() const { return appended_; }

 private:
  explicit RecordingFile(std::FILE* file);
  void WriteLoop();
  bool WriteOut(const std::string& chunk);

  std::FILE* file_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string pending_;
  bool closing_ = false;
  bool failed_ = false;
  std::atomic<bool> failed_flag_{false};
  bool failure_taken_ = false;
  std::string failure_;
  std::uint64_t appended_ = 0;
  std::thread writer_;
};

}  // namespace record
