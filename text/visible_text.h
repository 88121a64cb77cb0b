#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// Text that a file, a recording or the command line chose reaches a terminal, and the console, in
// messages: a path, a line of a settings file, a recorded title. A terminal acts on the control
// characters in what it is given (ESC [ 31 m recolours it, ESC ] 0 ; ... BEL retitles it, and C1's
// CSI and OSC do the same where 8-bit controls are honoured), so these make such text plain.

// `utf8` with each control character (C0, DEL and C1, U+0080-U+009F) and each byte that is no part
// of well-formed UTF-8 written as \xHH, byte for byte (two lowercase hex digits); every other
// character kept whole, as it is, so that a name in any script reads as it was written.
std::string EscapeControlCharacters(std::string_view utf8);

// Of a settings file's line, what a message quotes: at most this many bytes of it.
inline constexpr std::size_t kMostQuotedBytes = 40;

// `utf8` in double quotes as one printable line: escaped as above, and cut to kMostQuotedBytes
// between two characters, "..." marking the cut.
std::string QuotedText(std::string_view utf8);

}  // namespace text
