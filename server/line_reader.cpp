#include "server/line_reader.h"

namespace server {

void LineReader::Append(std::string_view bytes) {
  if (too_long_) return;
  // Drop what was handed out before the buffer grows, so it holds the unfinished line and this
  // read's bytes only.
  buffer_.erase(0, line_start_);
  scan_from_ -= line_start_;
  line_start_ = 0;
  buffer_.append(bytes);
}

std::optional<std::string_view> LineReader::NextLine() {
  if (too_long_) return std::nullopt;
  std::size_t lf = buffer_.find('\n', scan_from_);
  if (lf == std::string::npos) {
    scan_from_ = buffer_.size();
    CheckUnfinishedLine();
    return std::nullopt;
  }
  std::string_view line(buffer_.data() + line_start_, lf - line_start_);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() > max_line_bytes_) {
    too_long_ = true;
    return std::nullopt;
  }
  line_start_ = lf + 1;
  scan_from_ = line_start_;
  return line;
}

void LineReader::CheckUnfinishedLine() {
  std::string_view rest(buffer_.data() + line_start_, buffer_.size() - line_start_);
  // A CR at the very end may be the first half of a line end whose LF is still on its way.
  if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
  if (rest.size() > max_line_bytes_) too_long_ = true;
}

}  // namespace server
