#pragma once

// Numbers as the reader takes them from a line.
#include <optional>
#include <string_view>

#include "protocol/json_value.h"

namespace protocol {

// A number token is the longest run of these characters from a minus sign or a digit on; what
// the run spells decides between a number and a bare word.
inline bool IsNumberChar(char16_t c) {
  return (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E';
}

// The number a token spells, or nullopt when the token is to be read as a bare word instead.
std::optional<JsonValue> ReadNumberToken(std::u16string_view token);

}  // namespace protocol
