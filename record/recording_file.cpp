#include "record/recording_file.h"

#include <zlib.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/core/file_error_text.h"

namespace record {
namespace {

// What piles up before the writer is woken early, and what may pile up at most: a disk that
// does not keep up ends the recording rather than the memory.
constexpr std::size_t kWakeAt = 256 * 1024;
constexpr std::size_t kMostPending = 64 * 1024 * 1024;
constexpr auto kFlushEvery = std::chrono::milliseconds(500);
// Recordings are mostly what the server sent, as escaped text: the best compression zlib has costs
// the writer's thread a few percent of a core at the heaviest load and keeps an hour within a few
// MB.
constexpr int kCompression = 9;

std::string ErrorText(int error) { return platform::FileErrorText(error); }

// Why a file of this type takes no recording; none for a regular file, or for none at all.
std::optional<std::string> RefusedType(std::filesystem::file_type type) {
  using std::filesystem::file_type;
  switch (type) {
    case file_type::regular:
    case file_type::not_found:
    case file_type::none:  // the system could not say: opening it below says why
      return std::nullopt;
    case file_type::directory: return "it is a folder";
    case file_type::fifo: return "it is a pipe, not a file";
    case file_type::character:
    case file_type::block: return "it is a device, not a file";
    default: return "it is not a regular file";
  }
}

}  // namespace

// The gzip stream, fed one chunk at a time and flushed after each, so that every chunk written can
// be read back even if the stream is never ended.
class RecordingFile::Compressor {
 public:
  Compressor() {
    // 15 + 16: the largest window, with a gzip header and trailer.
    ok_ = deflateInit2(&stream_, kCompression, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~Compressor() {
    if (ok_) deflateEnd(&stream_);
  }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  bool Ok() const { return ok_; }
  // The compressed bytes of `chunk`, flushed; with `last`, the end of the stream.
  const std::vector<unsigned char>& Compress(std::string_view chunk, bool last) {
    out_.clear();
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
    stream_.avail_in = static_cast<uInt>(chunk.size());
    unsigned char buffer[64 * 1024];
    int status;
    do {
      stream_.next_out = buffer;
      stream_.avail_out = sizeof buffer;
      status = deflate(&stream_, last ? Z_FINISH : Z_SYNC_FLUSH);
      out_.insert(out_.end(), buffer, buffer + (sizeof buffer - stream_.avail_out));
    } while (stream_.avail_out == 0 || (last && status == Z_OK));
    return out_;
  }

 private:
  z_stream stream_{};
  bool ok_ = false;
  std::vector<unsigned char> out_;
};

std::unique_ptr<RecordingFile> RecordingFile::Open(const std::string& path, std::string& error) {
  // Looked at before anything opens it: a pipe would hold the game, with no window yet, until a
  // reader came, and a device or a folder takes no file.
  std::error_code status_error;
  const std::filesystem::file_status status = std::filesystem::status(path, status_error);
  if (const std::optional<std::string> refused = RefusedType(status.type())) {
    error = *refused;
    return nullptr;
  }
  const bool existed = std::filesystem::exists(status);
  // Opened for appending, which cuts nothing; a file made only to find that out goes again.
  std::FILE* probe = std::fopen(path.c_str(), "ab");
  if (probe == nullptr) {
    error = ErrorText(errno);
    return nullptr;
  }
  std::fclose(probe);
  if (!existed) std::remove(path.c_str());
  return std::unique_ptr<RecordingFile>(new RecordingFile(path));
}

RecordingFile::RecordingFile(std::string path) : path_(std::move(path)) {}

RecordingFile::~RecordingFile() { Close(); }

void RecordingFile::Fail(const std::string& why) {
  failed_ = true;
  failed_flag_ = true;
  failure_ = why;
}

void RecordingFile::Begin() {
  std::lock_guard lock(mutex_);
  if (begun_ || closing_) return;
  begun_ = true;
  file_ = std::fopen(path_.c_str(), "wb");
  if (file_ == nullptr) {
    Fail(ErrorText(errno));
    return;
  }
  compressor_ = std::make_unique<Compressor>();
  if (!compressor_->Ok()) {
    Fail("the compressor could not start");
    return;
  }
  writer_ = std::thread([this] { WriteLoop(); });
}

void RecordingFile::Append(std::string_view lines) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    if (failed_ || closing_) return;
    if (pending_.size() + lines.size() > kMostPending) {
      Fail("the disk does not keep up with the recording");
      return;
    }
    pending_.append(lines);
    appended_ += lines.size();
    wake = begun_ && pending_.size() >= kWakeAt;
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
    if (closed_) return failed_ ? std::optional(failure_) : std::nullopt;
    closed_ = true;
    closing_ = true;
  }
  wake_.notify_one();
  if (writer_.joinable()) writer_.join();
  std::lock_guard lock(mutex_);
  if (file_ != nullptr && std::fclose(file_) != 0 && !failed_) Fail(ErrorText(errno));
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
    if ((!chunk.empty() || last) && !WriteOut(chunk, last)) return;
    chunk.clear();
    if (last) return;
  }
}

bool RecordingFile::WriteOut(const std::string& chunk, bool last) {
  const std::vector<unsigned char>& bytes = compressor_->Compress(chunk, last);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() && std::fflush(file_) == 0) {
    written_ += bytes.size();
    return true;
  }
  const int error = errno;
  std::lock_guard lock(mutex_);
  Fail(ErrorText(error));
  return false;
}

}  // namespace record
