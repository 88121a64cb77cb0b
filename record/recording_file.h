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

// Where a recording's lines go: appended to a buffer on the loop's thread, which never waits for
// the disk, and compressed (gzip, which zcat reads too) and written by a thread of its own at
// least every half second, at once when much has piled up, and all of it at Close. Each write
// ends in a flush of the compressor, so a file that a crash or a kill cut off holds every line up
// to its last write. A failed write ends the writing: the lines after it are dropped, and the loop
// learns why from TakeFailure.
class RecordingFile {
 public:
  // Checks that `path` can be written, without touching what it holds: nothing is written, and
  // an existing file is not cut, until Begin. Only a regular file or a new one can: a pipe, a
  // device or a folder is refused without being opened. Null with `error` set when it cannot.
  static std::unique_ptr<RecordingFile> Open(const std::string& path, std::string& error);
  ~RecordingFile();  // closes
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;

  // The client has started: the file is made anew and what was appended so far goes to it. Once;
  // a failure shows in TakeFailure.
  void Begin();
  void Append(std::string_view lines);
  // Writes what is left, ends the compressed stream and closes the file; what failed, if anything
  // did. Without Begin, the file is left as it was.
  std::optional<std::string> Close();
  // Why writing stopped, once, on the first call after it did.
  std::optional<std::string> TakeFailure();
  // Whether it has, without waiting for the writer.
  bool Failed() const { return failed_flag_.load(std::memory_order_relaxed); }

  // Bytes handed to Append so far, and the compressed bytes written.
  std::uint64_t BytesAppended() const { return appended_; }
  std::uint64_t BytesWritten() const { return written_.load(std::memory_order_relaxed); }

 private:
  class Compressor;
  explicit RecordingFile(std::string path);
  void Fail(const std::string& why);
  void WriteLoop();
  bool WriteOut(const std::string& chunk, bool last);

  std::string path_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<Compressor> compressor_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string pending_;
  bool begun_ = false;
  bool closing_ = false;
  bool closed_ = false;
  bool failed_ = false;
  std::atomic<bool> failed_flag_{false};
  bool failure_taken_ = false;
  std::string failure_;
  std::uint64_t appended_ = 0;
  std::atomic<std::uint64_t> written_{0};
  std::thread writer_;
};

}  // namespace record
