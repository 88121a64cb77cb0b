#include "record/line_source.h"

#include <zlib.h>

#include <algorithm>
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
// zcat reads a recording too). Gzip members one after another, as `gzip -c a >> f` or a writer that
// took up a file again leaves them, are read one after the other. A compressed file that stops
// before its stream's end, as one cut short by a crash does, gives what it holds up to there;
// what follows the last member and begins no other is junk, which no writer leaves, and refused.
class CompressedOrPlainSource : public LineSource {
 public:
  CompressedOrPlainSource() = default;
  ~CompressedOrPlainSource() override {
    if (inflating_) inflateEnd(&stream_);
  }
  CompressedOrPlainSource(const CompressedOrPlainSource&) = delete;
  CompressedOrPlainSource& operator=(const CompressedOrPlainSource&) = delete;

 protected:
  std::ptrdiff_t Read(char* buffer, std::size_t size) final {
    if (!started_ && !Start()) return -1;
    if (!inflating_) return ReadRaw(buffer, size);
    return Inflate(buffer, size);
  }

  // Up to `size` more of the file's own bytes: how many (0 at its end), or -1 after setting why_.
  virtual std::ptrdiff_t ReadBytes(char* buffer, std::size_t size) = 0;

 private:
  bool Start() {
    started_ = true;
    const std::ptrdiff_t got = ReadBytes(raw_, 2);
    if (got < 0) return false;
    raw_size_ = static_cast<std::size_t>(got);
    const auto first = static_cast<unsigned char>(raw_[0]);
    const auto second = static_cast<unsigned char>(raw_[1]);
    gzip_ = raw_size_ == 2 && first == 0x1F && second == 0x8B;
    const bool zlib = raw_size_ == 2 && (first & 0x0F) == 8 && ((first << 8) | second) % 31 == 0;
    if (!gzip_ && !zlib) return true;
    stream_ = {};
    // 15 + 32: the largest window, and either header.
    if (inflateInit2(&stream_, 15 + 32) != Z_OK) {
      why_ = "cannot start reading a compressed file";
      return false;
    }
    inflating_ = true;
    stream_.next_in = reinterpret_cast<Bytef*>(raw_);
    stream_.avail_in = static_cast<uInt>(raw_size_);
    taken_ = raw_size_;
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
    const std::ptrdiff_t got = ReadBytes(buffer + count, size - count);
    if (got < 0) return count > 0 ? static_cast<std::ptrdiff_t>(count) : -1;
    return static_cast<std::ptrdiff_t>(count + static_cast<std::size_t>(got));
  }

  // More of the file behind what the inflater has not taken yet: how many bytes came, 0 at the
  // file's end, -1 when it cannot be read.
  std::ptrdiff_t Refill() {
    std::memmove(raw_, stream_.next_in, stream_.avail_in);
    const std::ptrdiff_t got = ReadBytes(raw_ + stream_.avail_in, sizeof raw_ - stream_.avail_in);
    stream_.next_in = reinterpret_cast<Bytef*>(raw_);
    if (got > 0) {
      stream_.avail_in += static_cast<uInt>(got);
      taken_ += static_cast<std::size_t>(got);
    }
    return got;
  }

  // Once a member has ended: whether another one begins, the file ends (stream_done_), or junk
  // follows (false, why_ set).
  bool StartNextMember() {
    while (stream_.avail_in < 2) {
      const std::ptrdiff_t got = Refill();
      if (got < 0) return false;
      if (got == 0) break;
    }
    if (stream_.avail_in == 0) {
      stream_done_ = true;
      return true;
    }
    // A gzip member's first two bytes; a lone first one at the end is a member cut short.
    const bool member = gzip_ && stream_.next_in[0] == 0x1F && (stream_.avail_in == 1 || stream_.next_in[1] == 0x8B);
    if (!member) {
      why_ = "junk after the compressed data, which ends at byte " + std::to_string(taken_ - stream_.avail_in);
      return false;
    }
    inflateReset(&stream_);
    member_ended_ = false;
    return true;
  }

  std::ptrdiff_t Inflate(char* buffer, std::size_t size) {
    stream_.next_out = reinterpret_cast<Bytef*>(buffer);
    stream_.avail_out = static_cast<uInt>(size);
    while (stream_.avail_out == size && !stream_done_) {
      if (member_ended_) {
        if (!StartNextMember()) return -1;
        continue;
      }
      if (stream_.avail_in == 0) {
        const std::ptrdiff_t got = Refill();
        if (got < 0) return -1;
        // The file ends before its stream does: what was inflated so far is all it holds.
        if (got == 0) break;
      }
      const int status = inflate(&stream_, Z_NO_FLUSH);
      if (status == Z_STREAM_END) {
        member_ended_ = true;
      } else if (status != Z_OK && status != Z_BUF_ERROR) {
        why_ = std::string("the compressed data is damaged") +
               (stream_.msg != nullptr ? std::string(" (") + stream_.msg + ")" : "");
        return -1;
      }
    }
    return static_cast<std::ptrdiff_t>(size - stream_.avail_out);
  }

  char raw_[kChunk];
  std::size_t raw_size_ = 0;
  std::size_t taken_ = 0;  // bytes of the file handed to the inflater so far
  bool started_ = false;
  bool inflating_ = false;
  bool gzip_ = false;
  bool member_ended_ = false;
  bool stream_done_ = false;
  z_stream stream_{};
};

class FileSource final : public CompressedOrPlainSource {
 public:
  explicit FileSource(std::FILE* file) : file_(file) {}
  ~FileSource() override { std::fclose(file_); }

 protected:
  std::ptrdiff_t ReadBytes(char* buffer, std::size_t size) override {
    const std::size_t got = std::fread(buffer, 1, size, file_);
    if (got == 0 && std::ferror(file_)) {
      why_ = std::strerror(errno);
      return -1;
    }
    return static_cast<std::ptrdiff_t>(got);
  }

 private:
  std::FILE* file_;
};

// A file's bytes held in memory, read as the file would be.
class BytesSource final : public CompressedOrPlainSource {
 public:
  explicit BytesSource(std::string bytes) : bytes_(std::move(bytes)) {}

 protected:
  std::ptrdiff_t ReadBytes(char* buffer, std::size_t size) override {
    const std::size_t count = std::min(size, bytes_.size() - at_);
    std::memcpy(buffer, bytes_.data() + at_, count);
    at_ += count;
    return static_cast<std::ptrdiff_t>(count);
  }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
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

std::unique_ptr<LineSource> LineSource::FromFileBytes(std::string bytes) {
  return std::make_unique<BytesSource>(std::move(bytes));
}

LineSource::Result LineSource::Next(std::string& line) {
  while (true) {
    const std::size_t end = pending_.find('\n', start_);
    // Too long, whether its end came in the reads that brought it or is still to come.
    if (end != std::string::npos && end - start_ > kMostLineBytes) break;
    if (end != std::string::npos) {
      line.assign(pending_, start_, end - start_);
      start_ = end + 1;
      return Result::kLine;
    }
    if (pending_.size() - start_ > kMostLineBytes) break;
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
  why_ = "a line longer than " + std::to_string(kMostLineBytes / 1024) + " KiB, which no recording holds";
  return Result::kBroken;
}

}  // namespace record
