#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace protocol {

struct SplitText {
  // Every line whose end has arrived, without its line end.
  std::vector<std::u16string_view> lines;
  // The text after the last line end: the start of a line still arriving (a final CR stays
  // here until we know whether an LF follows it).
  std::u16string_view unfinished;
};

// A line ends at CR LF, at a lone CR or at a lone LF, so LF CR ends two lines with an empty one
// between. A NUL ends the text: nothing after it is looked at.
SplitText SplitLines(std::u16string_view text);

}  // namespace protocol
