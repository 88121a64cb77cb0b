// Any bytes through the reader the way a received line goes: parse, read two members, convert
// the whole value. A refusal must say why and point inside the line; a container's JSON text must
// read back to the same text.
//
// The bytes are decoded loosely as UTF-8: JSON seeds stay meaningful, and since surrogates
// encoded as UTF-8 and stray bytes are let through as units, every UTF-16 unit can be reached.
#include <cstddef>
#include <cstdint>
#include <string>

#include "protocol/json_reader.h"

namespace {

std::u16string DecodeLoosely(const std::uint8_t* data, std::size_t size) {
  std::u16string units;
  units.reserve(size);
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t lead = data[i];
    const std::size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
    bool sequence = length > 1 && i + length <= size;
    for (std::size_t k = 1; sequence && k < length; ++k) sequence = (data[i + k] & 0xC0) == 0x80;
    if (!sequence) {
      units += static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (data[i + k] & 0x3F);
    if (code >= 0x10000) {
      code -= 0x10000;
      units += static_cast<char16_t>(0xD800 + (code >> 10));
      units += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      units += static_cast<char16_t>(code);
    }
    i += length;
  }
  return units;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string line = DecodeLoosely(data, size);
  protocol::JsonParseError error;
  const protocol::JsonRef root = protocol::ParseJson(line, &error);
  const protocol::JsonObject* object = protocol::AsObject(root);
  (void)protocol::MemberAsString(object, u"Type");
  (void)protocol::MemberAsInteger(object, u"X");
  // A refusal always says why, and points inside the line (or just past its end).
  if ((root == nullptr) != (error.refusal != protocol::JsonRefusal::kNone)) __builtin_trap();
  if (error.offset > line.size()) __builtin_trap();
  if (root == nullptr) return 0;

  const std::u16string text = protocol::AsString(*root);
  (void)protocol::AsInteger(*root);
  if (root->GetKind() == protocol::JsonValue::Kind::kArray || root->GetKind() == protocol::JsonValue::Kind::kObject) {
    const protocol::JsonRef again = protocol::ParseJson(text);
    if (again == nullptr || protocol::AsString(*again) != text) __builtin_trap();
  }
  return 0;
}
