#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace protocol {

struct SplitText {
  // Every line whose end has arrived, without its line end.
  std::vector<std::u16string_view> lines;
  // The text after the last line end: the start of a line still arriving.
  std::u16string_view unfinished;
  // The text ended with a CR: an LF that comes first in the text arriving next is the second
  // half of that CR LF, not an empty line.
  bool endsWithCr = false;
};

// A line ends at CR LF, at a lone CR or at a lone LF, so LF CR ends two lines with an empty one
// between. A CR at the very end ends its line at once, so that a server that ends its lines
// with CR alone is not always one line behind. A NUL ends the text: nothing after it is looked at.
SplitText SplitLines(std::u16string_view text);

}  // namespace protocol
