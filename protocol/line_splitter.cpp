/*
 * Cuts the text into views of the caller's buffer, copying nothing, so the results hold only while
 * that buffer lives.
 */
#include "line_splitter.h"

namespace protocol {

SplitText SplitLines(std::u16string_view text) {
  if (const auto nul = text.find(u'\0'); nul != std::u16string_view::npos) text = text.substr(0, nul);
  SplitText split;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    split.lines.push_back(text.substr(start, i - start));
    // Steps over the LF of a CR LF: "a\r\nb" gives the line "a" and leaves "b" unfinished.
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  split.unfinished = text.substr(start);
  split.endsWithCr = !text.empty() && text.back() == u'\r';
  return split;
}

}  // namespace protocol
