#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// Text inside the client is UTF-16; the wire and the console speak Windows-1252.

// A character that Windows-1252 lacks becomes '?'; a surrogate pair is one character.
std::string ToCodePage(std::u16string_view text);
// Every byte maps to one UTF-16 unit; the five bytes Windows-1252 leaves undefined map to the
// control characters of the same value, as Windows does.
std::u16string FromCodePage(std::string_view bytes);
// For SDL, which speaks UTF-8. A lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// The first `max_units` units of `text`, or one fewer where the cut would leave the first half of
// a surrogate pair behind: a cut never splits a character.
std::u16string_view Utf16Prefix(std::u16string_view text, std::size_t max_units);

}  // namespace text
