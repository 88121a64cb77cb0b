#pragma once

// A parsed JSON value. Values are plain data that point into the storage of the parse that made
// them (see json_document.h): they stay valid as long as the JsonRef of that parse lives.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace protocol {

class JsonValue;
struct JsonMember;

// The members of an object, in order of first appearance. A name occurs once: when a line
// repeats a name, the later value has replaced the earlier one during the parse.
class JsonObject {
 public:
  std::span<const JsonMember> Members() const;
  // The value of the member with exactly this name (letter case included), or nullptr.
  const JsonValue* Find(std::u16string_view name) const;

 private:
  friend class JsonValue;
  const JsonMember* members_;
  std::size_t count_;
};

class JsonValue {
 public:
  enum class Kind : std::uint8_t {
    kNull,
    kBoolean,
    kInteger,  // whole number, signed 64-bit
    kFixed,    // decimal point, at most four decimals: ten-thousandths in a signed 64-bit
    kDouble,   // any other number
    kString,   // quoted string or bare word
    kArray,
    kObject,
  };

  constexpr JsonValue() : payload_{.integer = 0}, kind_(Kind::kNull) {}

  static JsonValue Boolean(bool value) {
    JsonValue v(Kind::kBoolean);
    v.payload_.boolean = value;
    return v;
  }
  static JsonValue Integer(std::int64_t value) {
    JsonValue v(Kind::kInteger);
    v.payload_.integer = value;
    return v;
  }
  static JsonValue Fixed(std::int64_t ten_thousandths) {
    JsonValue v(Kind::kFixed);
    v.payload_.integer = ten_thousandths;
    return v;
  }
  static JsonValue Double(double value) {
    JsonValue v(Kind::kDouble);
    v.payload_.real = value;
    return v;
  }
  static JsonValue String(std::u16string_view text) {
    JsonValue v(Kind::kString);
    v.payload_.span = {text.data(), text.size()};
    return v;
  }
  static JsonValue Array(const JsonValue* elements, std::size_t count) {
    JsonValue v(Kind::kArray);
    v.payload_.span = {elements, count};
    return v;
  }
  static JsonValue Object(const JsonMember* members, std::size_t count) {
    JsonValue v(Kind::kObject);
    v.payload_.object.members_ = members;
    v.payload_.object.count_ = count;
    return v;
  }

  Kind GetKind() const { return kind_; }
  // Each accessor is meaningful only for its own kind.
  bool AsBoolean() const { return payload_.boolean; }
  std::int64_t AsInteger() const { return payload_.integer; }
  std::int64_t AsTenThousandths() const { return payload_.integer; }
  double AsNumber() const { return payload_.real; }
  std::u16string_view AsText() const { return {static_cast<const char16_t*>(payload_.span.data), payload_.span.size}; }
  std::span<const JsonValue> AsElements() const {
    return {static_cast<const JsonValue*>(payload_.span.data), payload_.span.size};
  }
  const JsonObject& AsObject() const { return payload_.object; }

 private:
  // Text and array elements.
  struct Span {
    const void* data;
    std::size_t size;
  };

  explicit constexpr JsonValue(Kind kind) : payload_{.integer = 0}, kind_(kind) {}

  union Payload {
    bool boolean;
    std::int64_t integer;
    double real;
    Span span;
    JsonObject object;
  } payload_;
  Kind kind_;
};

struct JsonMember {
  std::u16string_view name;
  JsonValue value;
};

inline std::span<const JsonMember> JsonObject::Members() const { return {members_, count_}; }

inline const JsonValue* JsonObject::Find(std::u16string_view name) const {
  for (const JsonMember& member : Members()) {
    if (member.name == name) return &member.value;
  }
  return nullptr;
}

}  // namespace protocol
