#include "record/line_source.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace record {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

class TextSource final : public LineSource {
 public:
  explicit TextSource(std::string text) : text_(std::move(text)) {}

 protected:
  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min(size, text_.size() - at_);
    std::memcpy(buffer, text_.data() + at_, count);
    at_ += count;
    return static_cast<std::ptrdiff_t>(count);
  }

 private:
  std::string text_;
  std::size_t at_ = 0;
};

// A file's bytes, inflated when they are a gzip or zlib stream (the recorder writes gzip, so that
// zcat reads a recording too). A compressed file that stops before its stream's end, as one cut
// short by a crash does, gives what it holds up to there.
class FileSource final : public LineSource {
 public:
  explicit FileSource(std::FILE* file) : file_(file) {}
  ~FileSource() override {
    if (inflating_) inflateEnd(&stream_);
    std::fclose(file_);
  }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

 protected:
  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    if (!started_ && !Start()) return -1;
    if (!inflating_) return ReadRaw(buffer, size);
    return Inflate(buffer, size);
  }

 private:
  bool Start() {
    started_ = true;
    raw_size_ = std::fread(raw_, 1, 2, file_);
    const auto first = static_cast<unsigned char>(raw_[0]);
    const auto second = static_cast<unsigned char>(raw_[1]);
    const bool gzip = raw_size_ == 2 && first == 0x1F && second == 0x8B;
    const bool zlib = raw_size_ == 2 && (first & 0x0F) == 8 && ((first << 8) | second) % 31 == 0;
    if (!gzip && !zlib) return true;
    stream_ = {};
    // 15 + 32: the largest window, and either header.
    if (inflateInit2(&stream_, 15 + 32) != Z_OK) {
      why_ = "cannot start reading a compressed file";
      return false;
    }
    inflating_ = true;
    stream_.next_in = reinterpret_cast<Bytef*>(raw_);
    stream_.avail_in = static_cast<uInt>(raw_size_);
    raw_size_ = 0;
    return true;
  }

  std::ptrdiff_t ReadRaw(char* buffer, std::size_t size) {
    std::size_t count = 0;
    if (raw_size_ > 0) {
      count = std::min(size, raw_size_);
      std::memcpy(buffer, raw_, count);
      std::memmove(raw_, raw_ + count, raw_size_ - count);
      raw_size_ -= count;
    }
    count += std::fread(buffer + count, 1, size - count, file_);
    if (count == 0 && std::ferror(file_)) {
      why_ = std::strerror(errno);
      return -1;
    }
    return static_cast<std::ptrdiff_t>(count);
  }

  std::ptrdiff_t Inflate(char* buffer, std::size_t size) {
    stream_.next_out = reinterpret_cast<Bytef*>(buffer);
    stream_.avail_out = static_cast<uInt>(size);
    while (stream_.avail_out == size && !stream_done_) {
      if (stream_.avail_in == 0) {
        const std::size_t got = std::fread(raw_, 1, sizeof raw_, file_);
        if (got == 0) {
          if (std::ferror(file_)) {
            why_ = std::strerror(errno);
            return -1;
          }
          // The file ends before its stream does: what was inflated so far is all it holds.
          break;
        }
        stream_.next_in = reinterpret_cast<Bytef*>(raw_);
        stream_.avail_in = static_cast<uInt>(got);
      }
      const int status = inflate(&stream_, Z_NO_FLUSH);
      if (status == Z_STREAM_END) {
        stream_done_ = true;
      } else if (status != Z_OK && status != Z_BUF_ERROR) {
        why_ = std::string("the compressed data is damaged") +
               (stream_.msg != nullptr ? std::string(" (") + stream_.msg + ")" : "");
        return -1;
      }
    }
    return static_cast<std::ptrdiff_t>(size - stream_.avail_out);
  }

  std::FILE* file_;
  char raw_[kChunk];
  std::size_t raw_size_ = 0;
  bool started_ = false;
  bool inflating_ = false;
  bool stream_done_ = false;
  z_stream stream_{};
};

}  // namespace

std::unique_ptr<LineSource> LineSource::OpenFile(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<FileSource>(file);
}

std::unique_ptr<LineSource> LineSource::FromText(std::string text) {
  return std::make_unique<TextSource>(std::move(text));
}

LineSource::Result LineSource::Next(std::string& line) {
  while (true) {
    const std::size_t end = pending_.find('\n', start_);
    if (end != std::string::npos) {
      line.assign(pending_, start_, end - start_);
      start_ = end + 1;
      return Result::kLine;
    }
    if (pending_.size() - start_ > kMostLineBytes) {
      why_ = "a line longer than " + std::to_string(kMostLineBytes / 1024) + " KiB, which no recording holds";
      return Result::kBroken;
    }
    if (ended_) return pending_.size() > start_ ? Result::kCutShort : Result::kEnd;
    pending_.erase(0, start_);
    start_ = 0;
    const std::size_t had = pending_.size();
    pending_.resize(had + kChunk);
    const std::ptrdiff_t got = Read(pending_.data() + had, kChunk);
    pending_.resize(had + static_cast<std::size_t>(got > 0 ? got : 0));
    if (got < 0) return Result::kBroken;
    if (got == 0) ended_ = true;
  }
}

}  // namespace record
