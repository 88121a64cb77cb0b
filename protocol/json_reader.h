#pragma once

// CONTRACT (to be implemented): the lenient JSON reader the client reads every received line with.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace protocol {

class JsonValue;
class JsonObject;
using JsonRef = std::shared_ptr<const JsonValue>;

// Parses one line leniently and partially: the first complete value wins and the rest of the
// line is ignored. The text ends at its first NUL. Yields nullptr when the reader refuses it.
JsonRef ParseJson(std::u16string_view line);

// The member table of an object; nullptr for any other value or for nullptr.
const JsonObject* AsObject(const JsonRef& value);

// A member converted to text; a missing member (or a null table) gives empty text.
std::u16string MemberAsString(const JsonObject* object, std::u16string_view name);
// A member converted to a signed 64-bit integer; a missing member (or a null table) gives 0.
std::int64_t MemberAsInteger(const JsonObject* object, std::u16string_view name);

// Conversions of a whole value.
std::u16string AsString(const JsonValue& value);
std::int64_t AsInteger(const JsonValue& value);

}  // namespace protocol
