#pragma once

// One line of a recording: a flat JSON object whose values are strings, whole numbers, true,
// false or null, written on one line. Bytes that came off the wire travel in strings, one
// character per byte: printable ASCII as it is, every other byte as \u00HH, so the line stays
// ASCII and a person can read it and cut it.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace record {

struct Null {
  bool operator==(const Null&) const = default;
};
using FieldValue = std::variant<Null, bool, std::int64_t, std::string>;

struct Field {
  std::string name;
  FieldValue value;
};

// A line as read: its fields in order, or why it is no recording line.
struct RecordLine {
  std::vector<Field> fields;

  const FieldValue* Find(std::string_view name) const;
  std::optional<std::int64_t> Integer(std::string_view name) const;
  std::optional<bool> Boolean(std::string_view name) const;
  // A string's bytes (each character one byte).
  std::optional<std::string> Text(std::string_view name) const;
  bool IsNull(std::string_view name) const;
};

struct ParsedLine {
  std::optional<RecordLine> line;
  std::string error;  // set when line is not
};

// The most members a recording's line has: a header has 16 at the most, an event line fewer.
inline constexpr std::size_t kMostMembers = 64;

// Strict: one object, each name once, nothing after it, strings only of characters up to
// U+00FF, numbers whole and within 64 bits, no more than `most_members` members. In time linear
// in the line but for sorting the names.
ParsedLine ParseRecordLine(std::string_view text, std::size_t most_members = kMostMembers);

// Builds one line, fields in the order they are added.
class LineWriter {
 public:
  LineWriter& Add(std::string_view name, std::int64_t value);
  LineWriter& Add(std::string_view name, bool value);
  LineWriter& Add(std::string_view name, std::string_view bytes);
  LineWriter& Add(std::string_view name, const char* bytes) { return Add(name, std::string_view(bytes)); }
  LineWriter& AddNull(std::string_view name);
  // The object and its line feed.
  std::string Finish();

 private:
  void Name(std::string_view name);
  std::string text_ = "{";
};

// The parts one after the other: messages built of many pieces, in one allocation.
std::string Join(std::initializer_list<std::string_view> parts);

// `bytes` as a JSON string's characters, quotes not included.
void AppendEscaped(std::string& out, std::string_view bytes);

}  // namespace record
