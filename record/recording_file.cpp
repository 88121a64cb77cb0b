#include "record/recording_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>

namespace record {
namespace {

// What piles up before the writer is woken early, and what may pile up at most: a disk that
// does not keep up ends the recording rather than the memory.
constexpr std::size_t kWakeAt = 256 * 1024;
constexpr std::size_t kMostPending = 64 * 1024 * 1024;
constexpr auto kFlushEvery = std::chrono::milliseconds(500);

std::string ErrorText(int error) { return std::strerror(error); }

}  // namespace

std::unique_ptr<RecordingFile> RecordingFile::Open(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = ErrorText(errno);
    return nullptr;
  }
  return std::unique_ptr<RecordingFile>(new RecordingFile(file));
}

RecordingFile::RecordingFile(std::FILE* file) : file_(file), writer_([this] { WriteLoop(); }) {}

RecordingFile::~RecordingFile() { Close(); }

void RecordingFile::Append(std::string_view lines) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    if (failed_ || closing_) return;
    if (pending_.size() + lines.size() > kMostPending) {
      failed_ = true;
      failed_flag_ = true;
      failure_ = "the disk does not keep up with the recording";
      return;
    }
    pending_.append(lines);
    appended_ += lines.size();
    wake = pending_.size() >= kWakeAt;
  }
  if (wake) wake_.notify_one();
}

std::optional<std::string> RecordingFile::TakeFailure() {
  std::lock_guard lock(mutex_);
  if (!failed_ || failure_taken_) return std::nullopt;
  failure_taken_ = true;
  return failure_;
}

std::optional<std::string> RecordingFile::Close() {
  {
    std::lock_guard lock(mutex_);
    if (file_ == nullptr) return failed_ ? std::optional(failure_) : std::nullopt;
    closing_ = true;
  }
  wake_.notify_one();
  if (writer_.joinable()) writer_.join();
  std::lock_guard lock(mutex_);
  if (std::fclose(file_) != 0 && !failed_) {
    failed_ = true;
    failed_flag_ = true;
    failure_ = ErrorText(errno);
  }
  file_ = nullptr;
  return failed_ ? std::optional(failure_) : std::nullopt;
}

void RecordingFile::WriteLoop() {
  std::string chunk;
  while (true) {
    bool last = false;
    {
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, kFlushEvery, [this] { return closing_ || pending_.size() >= kWakeAt; });
      if (failed_) return;
      chunk.swap(pending_);
      pending_.clear();
      last = closing_;
    }
    if (!chunk.empty() && !WriteOut(chunk)) return;
    chunk.clear();
    if (last) return;
  }
}

bool RecordingFile::WriteOut(const std::string& chunk) {
  if (std::fwrite(chunk.data(), 1, chunk.size(), file_) == chunk.size() && std::fflush(file_) == 0) return true;
  const int error = errno;
  std::lock_guard lock(mutex_);
  failed_ = true;
  failed_flag_ = true;
  failure_ = ErrorText(error);
  return false;
}

}  // namespace record
