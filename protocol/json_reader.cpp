/*
 * Reduces a parsed value to the text or 64-bit integer a caller wants, with a plain default where
 * a kind has no such reading. The member lookups pass what they find to AsString or AsInteger, and
 * they accept the null table AsObject gives for a non-object, so the calls chain without a check
 * between them.
 */
#include "protocol/json_reader.h"

#include "protocol/json_integer.h"
#include "protocol/json_text.h"

namespace protocol {

// The table lies inside the value, so the pointer is good only while a JsonRef keeps that parse
// alive.
const JsonObject* AsObject(const JsonRef& value) {
  if (value == nullptr || value->GetKind() != JsonValue::Kind::kObject) return nullptr;
  return &value->AsObject();
}

std::u16string MemberAsString(const JsonObject* object, std::u16string_view name) {
  // A member that is present but null ends up as the same empty text as a missing one.
  const JsonValue* member = object == nullptr ? nullptr : object->Find(name);
  return member == nullptr ? std::u16string() : AsString(*member);
}

std::int64_t MemberAsInteger(const JsonObject* object, std::u16string_view name) {
  const JsonValue* member = object == nullptr ? nullptr : object->Find(name);
  return member == nullptr ? 0 : AsInteger(*member);
}

std::u16string AsString(const JsonValue& value) {
  switch (value.GetKind()) {
    case JsonValue::Kind::kNull: return {};
    case JsonValue::Kind::kBoolean: return value.AsBoolean() ? u"true" : u"false";
    case JsonValue::Kind::kString: return std::u16string(value.AsText());
    case JsonValue::Kind::kInteger:
    case JsonValue::Kind::kFixed:
    case JsonValue::Kind::kDouble: {
      std::u16string text;
      AppendNumberText(text, value);
      return text;
    }
    case JsonValue::Kind::kArray:
    case JsonValue::Kind::kObject: {
      std::u16string text;
      AppendJsonText(text, value);
      return text;
    }
  }
  return {};
}

std::int64_t AsInteger(const JsonValue& value) {
  switch (value.GetKind()) {
    case JsonValue::Kind::kNull: return 0;
    case JsonValue::Kind::kBoolean: return value.AsBoolean() ? 1 : 0;
    case JsonValue::Kind::kInteger: return value.AsInteger();
    // The stored count is scaled, 2.5 being held as 25000, so it can't be returned as it stands.
    case JsonValue::Kind::kFixed: return RoundFixed(value.AsTenThousandths());
    // A double beyond the signed 64-bit range has no integer reading: it reads as 0, the value
    // of anything else that holds no usable number.
    case JsonValue::Kind::kDouble: return RoundDouble(value.AsNumber()).value_or(0);
    case JsonValue::Kind::kString: return ReadWholeNumberText(value.AsText()).value_or(0);
    case JsonValue::Kind::kArray:
    case JsonValue::Kind::kObject: return 0;
  }
  return 0;
}

}  // namespace protocol
