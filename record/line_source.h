#pragma once

// The lines of a recording, one at a time, as the replay asks for them: from a file as it is read
// (plain text, or compressed as the recorder writes it, told apart by its first bytes, in one gzip
// member or several one after another), or from text in memory. A file is never held whole, so a recording of any
// length is replayed in little memory.
#include <cstddef>
#include <memory>
#include <string>

namespace record {

// Longer than any line a recording holds (a look of 64 KiB with every byte escaped, a header with
// 64 KiB of key settings).
inline constexpr std::size_t kMostLineBytes = 1024 * 1024;

class LineSource {
 public:
  enum class Result {
    kLine,      // the next line, its LF left out
    kEnd,       // no more lines
    kCutShort,  // the file ends inside a line: what came of it is left out
    kBroken,    // no more can be read: Why() says why
  };

  // Null with `error` set when the file cannot be opened.
  static std::unique_ptr<LineSource> OpenFile(const std::string& path, std::string& error);
  static std::unique_ptr<LineSource> FromText(std::string text);
  // A file's bytes in memory, read as OpenFile reads the file: inflated when compressed.
  static std::unique_ptr<LineSource> FromFileBytes(std::string bytes);
  virtual ~LineSource() = default;

  Result Next(std::string& line);
  const std::string& Why() const { return why_; }

 protected:
  // Up to `size` more bytes of the file into `buffer`: how many (0 at its end), or -1 after setting
  // why_.
  virtual std::ptrdiff_t Read(char* buffer, std::size_t size) = 0;
  std::string why_;

 private:
  std::string pending_;
  std::size_t start_ = 0;
  bool ended_ = false;
};

}  // namespace record
