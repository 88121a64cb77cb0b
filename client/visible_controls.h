#pragma once

#include <string>
#include <string_view>

namespace client {

// A received line is logged as its bytes, and a server chooses those bytes. A terminal acts on
// control bytes in what it is given: ESC ] 0 ; ... BEL retitles it, ESC [ 31 m recolours it,
// OSC 52 sets the clipboard on several. These make such bytes plain text for a terminal.

// Whether `bytes` holds a byte that a terminal may act on: C0 (0x00-0x1F), DEL (0x7F), or
// 0x80-0x9F, which terminals that honour 8-bit controls read as C1 (0x9B is CSI, 0x9D OSC).
bool HasControlBytes(std::string_view bytes);

// `bytes` with each byte HasControlBytes looks for written as \xHH (two lowercase hex digits),
// every other byte as it is. A backslash stays a single backslash: well-formed JSON carries
// escapes such as \" and \n, and a well-behaved server's lines then look exactly as they always
// did; the escaped form is for a reader, not meant to be turned back into bytes.
std::string EscapeControlBytes(std::string_view bytes);

}  // namespace client
