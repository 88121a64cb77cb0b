#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// Cuts a client's byte stream into lines. A line ends with CR LF; a lone LF ends one too, so a
// hand-typed session (netcat, telnet in line mode) works. A lone CR is an ordinary byte. Bytes
// stay buffered until their line end arrives, however the stream was split between reads.
class LineReader {
 public:
  explicit LineReader(std::size_t max_line_bytes) : max_line_bytes_(max_line_bytes) {}

  void Append(std::string_view bytes);

  // The next complete line without its end, valid until the next Append; nullopt when no
  // complete line is waiting or once a line has grown past the limit.
  std::optional<std::string_view> NextLine();

  // A line, complete or not, holds more than max_line_bytes bytes. The stream cannot be
  // resynchronised after that, so the reader gives no more lines.
  bool TooLong() const { return too_long_; }

 private:
  void CheckUnfinishedLine();

  std::size_t max_line_bytes_;
  std::string buffer_;
  std::size_t line_start_ = 0;  // first byte not yet handed out
  std::size_t scan_from_ = 0;   // bytes before this hold no LF
  bool too_long_ = false;
};

}  // namespace server
