/*
 * Turns one received line into a ClientMessage and builds the texts the server sends. On the way
 * in, bytes are widened to UTF-16, parsed, sorted by "Type" and read field by field; on the way
 * out, each name passes through QuoteJsonString, which narrows units up to 0xFF back to the same
 * bytes. The functions share no state, so they can be called in any order.
 */
#include "server/wire.h"

#include "protocol/json_reader.h"
#include "protocol/rounding.h"

namespace server::wire {
namespace {

std::u16string WidenLatin1(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  for (unsigned char byte : bytes) text.push_back(byte);
  return text;
}

ClientMessageKind KindOf(std::u16string_view type) {
  if (type == u"PlayerConnect") return ClientMessageKind::kPlayerConnect;
  if (type == u"PlayerTick") return ClientMessageKind::kPlayerTick;
  if (type == u"Ping") return ClientMessageKind::kPing;
  return ClientMessageKind::kOther;
}

}  // namespace

ClientMessage ReadClientLine(std::string_view line) {
  ClientMessage message;
  protocol::JsonRef value = protocol::ParseJson(WidenLatin1(line));
  const protocol::JsonObject* object = protocol::AsObject(value);
  // Leaves kind at its default, kUnreadable; KindOf never returns that value, so it marks this
  // path alone.
  if (object == nullptr) return message;
  message.kind = KindOf(protocol::MemberAsString(object, u"Type"));
  switch (message.kind) {
    case ClientMessageKind::kPlayerConnect: message.username = protocol::MemberAsString(object, u"Username"); break;
    case ClientMessageKind::kPlayerTick:
      message.username = protocol::MemberAsString(object, u"Username");
      message.x = protocol::Low32(protocol::MemberAsInteger(object, u"X"));
      message.y = protocol::Low32(protocol::MemberAsInteger(object, u"Y"));
      break;
    case ClientMessageKind::kPing: message.epoc = protocol::MemberAsInteger(object, u"epoc"); break;
    case ClientMessageKind::kUnreadable:
    case ClientMessageKind::kOther: break;
  }
  return message;
}

std::string QuoteJsonString(std::u16string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string quoted = "\"";
  for (char16_t unit : text) {
    if (unit == u'"' || unit == u'\\') {
      quoted += '\\';
      quoted += static_cast<char>(unit);
    } else if (unit < 0x20 || unit > 0xFF) {
      quoted += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) quoted += kHex[(unit >> shift) & 0xF];
    } else {
      quoted += static_cast<char>(static_cast<unsigned char>(unit));
    }
  }
  quoted += '"';
  return quoted;
}

std::string FormatLogin() { return R"({"Type":"Login"})"; }

std::string FormatPlayerConnect(std::u16string_view name) {
  return R"({"Type":"PlayerConnect","Username":)" + QuoteJsonString(name) + "}";
}

std::string FormatPlayerTick(std::u16string_view name, std::int32_t x, std::int32_t y) {
  return R"({"Type":"PlayerTick","Username":)" + QuoteJsonString(name) + R"(,"X":)" + std::to_string(x) + R"(,"Y":)" +
         std::to_string(y) + "}";
}

std::string FormatPlayerRemove(std::u16string_view name) {
  return R"({"Type":"PlayerRemove","Username":)" + QuoteJsonString(name) + "}";
}

std::string FormatPong(std::int64_t epoc) { return R"({"Type":"Pong","epoc":")" + std::to_string(epoc) + "\"}"; }

}  // namespace server::wire
