#pragma once

// The lenient JSON reader the client reads every received line with.
//
// Besides standard JSON it accepts:
//   {Type: 'Login'}                  unquoted member names (running to the colon), single quotes
//   {"Type": Login}                  bare words, read as strings
//   {"Type":"Login"} trailing words  the first complete value wins, the rest is ignored
//   [1, 2,] /* c */ // c             trailing commas, comments, form feed and backspace as space
//   "\x41" "\q"                      \x escapes, a backslash before any other character
//   {"Type":"Ping","Type":"Login"}   a repeated member: the later value wins
//   ({"Type":"Login"}                a ( where a value begins is skipped
// and refuses (yields nullptr) unfinished values, a missing colon or comma, bad \u or \x escapes
// and a / that begins no comment. The value model is in json_value.h; how numbers beyond range
// are taken is decided in json_number.cpp (parsing) and in AsInteger (reading as integer).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "protocol/json_value.h"

namespace protocol {

using JsonRef = std::shared_ptr<const JsonValue>;

// Why the reader refused a line.
enum class JsonRefusal : std::uint8_t {
  kNone,
  kUnfinished,    // the line ends inside a string, container, comment or escape
  kBadEscape,     // \u or \x without its hexadecimal digits
  kStraySlash,    // a / that begins no comment
  kNoName,        // an object member that begins with punctuation instead of a name
  kMissingColon,  // a member name without its colon
  kMissingComma,  // an element followed by neither a comma nor the container's end
};

// A refusal and the UTF-16 unit of the line where the reader stood when it gave up.
struct JsonParseError {
  JsonRefusal refusal = JsonRefusal::kNone;
  std::size_t offset = 0;
};

// Parses one line leniently and partially: the first complete value wins and the rest of the
// line is ignored. The text ends at its first NUL. Yields nullptr when the reader refuses it,
// saying why in `error` when given. An empty or blank line reads as empty text. Every input ends
// in a value or nullptr, at any nesting depth.
JsonRef ParseJson(std::u16string_view line, JsonParseError* error = nullptr);

// The member table of an object; nullptr for any other value or for nullptr.
const JsonObject* AsObject(const JsonRef& value);

// A member converted to text; a missing member (or a null table) gives empty text.
std::u16string MemberAsString(const JsonObject* object, std::u16string_view name);
// A member converted to a signed 64-bit integer; a missing member (or a null table) gives 0.
std::int64_t MemberAsInteger(const JsonObject* object, std::u16string_view name);

// Conversions of a whole value.
// Text: null is empty, a string its text, true and false those words, a number its text (see
// json_text.h for fractions), an array or object its compact JSON text.
std::u16string AsString(const JsonValue& value);
// Integer: null and false 0, true 1, fractions rounded halves to even, a string its whole number
// (see json_integer.h) or 0, an array or object 0. A number beyond the signed 64-bit range reads
// as 0, as does a string that holds one.
std::int64_t AsInteger(const JsonValue& value);

}  // namespace protocol
