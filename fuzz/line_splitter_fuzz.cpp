// Any UTF-16 text through the line splitter. What it returns must put the text back together:
// every line is the text up to its line end (CR LF, a lone CR or a lone LF), the unfinished rest
// is everything after the last one, a NUL ends the text, and no line holds a CR or an LF.
//
// The first byte picks how the rest becomes UTF-16: each byte widened to one unit (odd), or
// each pair of bytes one unit, low byte first (even), which reaches every unit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/line_splitter.h"

namespace {

std::u16string Units(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  if (size == 0) return text;
  const bool widen = (data[0] & 1) != 0;
  ++data;
  --size;
  if (widen) {
    for (std::size_t i = 0; i < size; ++i) text += static_cast<char16_t>(data[i]);
  } else {
    for (std::size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  }
  return text;
}

bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string input = Units(data, size);
  const protocol::SplitText split = protocol::SplitLines(input);

  std::u16string_view text = input;
  text = text.substr(0, text.find(u'\0'));
  std::size_t at = 0;
  for (std::u16string_view line : split.lines) {
    for (char16_t c : line) Check(!IsLineEnd(c));
    Check(text.substr(at, line.size()) == line);
    at += line.size();
    Check(at < text.size() && IsLineEnd(text[at]));
    at += text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
  }
  Check(text.substr(at) == split.unfinished);
  for (char16_t c : split.unfinished) Check(!IsLineEnd(c));
  Check(split.endsWithCr == (!text.empty() && text.back() == u'\r'));
  return 0;
}
