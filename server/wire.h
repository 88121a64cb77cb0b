#pragma once

// The lines the server reads and writes, one JSON object per line, CR LF after each:
//
//   client -> server                                    server -> client
//   {"Type": "PlayerConnect", "Username": "qH7"}        {"Type":"Login"}
//   {"Type": "PlayerTick", "Username": "qH7",           {"Type":"PlayerConnect","Username":"qH7"}
//     "X": 56, "Y": 200}                                {"Type":"PlayerTick","Username":"qH7","X":56,"Y":200}
//   {"Type":"Ping", "epoc":"1700000000000"}             {"Type":"PlayerRemove","Username":"qH7"}
//                                                       {"Type":"Pong","epoc":"1700000000000"}
//
// Bytes are Windows-1252. The server reads them as Latin-1, one byte to one UTF-16 unit: that is
// exact for every character the JSON syntax cares about and hands a name back byte for byte, so
// names travel unchanged without the server knowing the code page.
#include <cstdint>
#include <string>
#include <string_view>

namespace server::wire {

enum class ClientMessageKind {
  kUnreadable,  // not a JSON object
  kOther,       // an object of a kind the server does not act on
  kPlayerConnect,
  kPlayerTick,
  kPing,
};

struct ClientMessage {
  ClientMessageKind kind = ClientMessageKind::kUnreadable;
  std::u16string username;  // "PlayerConnect" and "PlayerTick"
  std::int32_t x = 0;       // "PlayerTick": the low 32 bits, as clients keep them
  std::int32_t y = 0;
  std::int64_t epoc = 0;  // "Ping"
};

// Reads one line, without its end, with the same lenient reader the client uses.
ClientMessage ReadClientLine(std::string_view line);

// Outgoing texts, without a line end. Names are escaped, so whatever a client chose as its name
// cannot break another client's framing.
std::string FormatLogin();
std::string FormatPlayerConnect(std::u16string_view name);
std::string FormatPlayerTick(std::u16string_view name, std::int32_t x, std::int32_t y);
std::string FormatPlayerRemove(std::u16string_view name);
std::string FormatPong(std::int64_t epoc);

// A JSON string literal, quotes included: " and \ escaped, control characters and units above
// 0xFF as \u escapes (CR, LF and NUL would end the line early on the client), the rest as bytes.
std::string QuoteJsonString(std::u16string_view text);

}  // namespace server::wire
