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
  std::span<const JsonMember> members() const;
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

  constexpr JsonValue() : integer_(0), kind_(Kind::kNull) {}

  static JsonValue Boolean(bool value) {
    JsonValue v(Kind::kBoolean);
    v.boolean_ = value;
    return v;
  }
  static JsonValue Integer(std::int64_t value) {
    JsonValue v(Kind::kInteger);
    v.integer_ = value;
    return v;
  }
  static JsonValue Fixed(std::int64_t ten_thousandths) {
    JsonValue v(Kind::kFixed);
    v.integer_ = ten_thousandths;
    return v;
  }
  static JsonValue Double(double value) {
    JsonValue v(Kind::kDouble);
    v.double_ = value;
    return v;
  }
  static JsonValue String(std::u16string_view text) {
    JsonValue v(Kind::kString);
    v.span_ = {text.data(), text.size()};
    return v;
  }
  static JsonValue Array(const JsonValue* elements, std::size_t count) {
    JsonValue v(Kind::kArray);
    v.span_ = {elements, count};
    return v;
  }
  static JsonValue Object(const JsonMember* members, std::size_t count) {
    JsonValue v(Kind::kObject);
    v.object_.members_ = members;
    v.object_.count_ = count;
    return v;
  }

  Kind kind() const { return kind_; }
  // Each accessor is meaningful only for its own kind.
  bool boolean() const { return boolean_; }
  std::int64_t integer() const { return integer_; }
  std::int64_t ten_thousandths() const { return integer_; }
  double number() const { return double_; }
  std::u16string_view text() const {
    return {static_cast<const char16_t*>(span_.data), span_.size};
  }
  std::span<const JsonValue> elements() const {
    return {static_cast<const JsonValue*>(span_.data), span_.size};
  }
  const JsonObject& object() const { return object_; }

 private:
  // Text and array elements.
  struct Span {
    const void* data;
    std::size_t size;
  };

  explicit constexpr JsonValue(Kind kind) : integer_(0), kind_(kind) {}

  union {
    bool boolean_;
    std::int64_t integer_;
    double double_;
    Span span_;
    JsonObject object_;
  };
  Kind kind_;
};

struct JsonMember {
  std::u16string_view name;
  JsonValue value;
};

inline std::span<const JsonMember> JsonObject::members() const { return {members_, count_}; }

inline const JsonValue* JsonObject::Find(std::u16string_view name) const {
  for (const JsonMember& member : members()) {
    if (member.name == name) return &member.value;
  }
  return nullptr;
}

}  // namespace protocol
