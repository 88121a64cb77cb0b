#pragma once

// The three messages the client sends. Each is one JSON object without a line end; the caller
// hands it to the line transport, which appends CR LF.
//
//   {"Type": "PlayerTick", "Username": "qH7", "X": 56, "Y": 200}
//   {"Type":"Ping", "epoc":"1700000000000"}
//   {"Type": "PlayerConnect", "Username": "qH7"}
//
// The spacing differs between the messages and the server's reader is tuned to these exact
// texts, so they are kept character for character. Names go in verbatim: a quote or a
// backslash in a name is sent as it is, even though the line then is no valid JSON.
#include <cstdint>
#include <string>
#include <string_view>

namespace protocol {

// Position report: the local player's name and the left and top of its avatar.
std::u16string FormatPlayerTick(std::u16string_view name, std::int32_t x, std::int32_t y);
// Latency probe: the client's UTC clock in milliseconds, as a quoted number.
std::u16string FormatPing(std::int64_t millis);
// Login reply: the name this client plays under.
std::u16string FormatPlayerConnect(std::u16string_view name);

}  // namespace protocol
