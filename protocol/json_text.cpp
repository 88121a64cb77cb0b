/*
 * Writes values as text appended to the caller's string, leaving what is already there. Scalars
 * are written at once; arrays and objects go on a heap stack that remembers the next member of
 * each open container, so depth costs heap memory and not call stack. Number text is produced as
 * narrow characters in small local buffers, then widened into the output.
 */
#include "protocol/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace protocol {
namespace {

// Widens each char to one UTF-16 unit, which is right only for ASCII such as the digits, signs and
// points written here.
void AppendAscii(std::u16string& out, const char* begin, const char* end) { out.append(begin, end); }

void AppendUnsigned(std::u16string& out, std::uint64_t value) {
  char digits[24];
  AppendAscii(out, digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// For -2500 this writes the minus sign, 0 for the whole part, then ".2500" trimmed to ".25",
// giving "-0.25".
void AppendFixed(std::u16string& out, std::int64_t ten_thousandths) {
  std::uint64_t magnitude = static_cast<std::uint64_t>(ten_thousandths);
  if (ten_thousandths < 0) {
    out += u'-';
    // Negating as unsigned also works for the lowest int64, whose magnitude has no signed form.
    magnitude = 0 - magnitude;
  }
  AppendUnsigned(out, magnitude / 10000);
  unsigned decimals = static_cast<unsigned>(magnitude % 10000);
  // Leaving here avoids a bare point and ensures the trimming loop below meets a nonzero digit to
  // stop at.
  if (decimals == 0) return;
  char digits[5] = {'.'};
  int length = 5;
  // Filling from the right keeps leading zeros: 5 becomes ".0005".
  for (int i = 4; i >= 1; --i, decimals /= 10) digits[i] = static_cast<char>('0' + decimals % 10);
  while (digits[length - 1] == '0') --length;
  AppendAscii(out, digits, digits + length);
}

void AppendDouble(std::u16string& out, double value) {
  // Negative zero compares equal too, so it loses its sign.
  if (value == 0) {
    out += u'0';
    return;
  }
  char digits[32];
  // Plain digits beyond the int64 range would read back as a bare word, so such values keep
  // their exponent (the shortest form already does this for all but a few of them).
  const auto written = std::fabs(value) >= 0x1p63
                           ? std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific)
                           : std::to_chars(digits, digits + sizeof digits, value);
  AppendAscii(out, digits, written.ptr);
}

void AppendQuoted(std::u16string& out, std::u16string_view text) {
  out += u'"';
  for (const char16_t c : text) {
    switch (c) {
      case u'"': out += u"\\\""; break;
      case u'\\': out += u"\\\\"; break;
      case u'\b': out += u"\\b"; break;
      case u'\f': out += u"\\f"; break;
      case u'\n': out += u"\\n"; break;
      case u'\r': out += u"\\r"; break;
      case u'\t': out += u"\\t"; break;
      default:
        if (c < 0x20) {
          constexpr char kHex[] = "0123456789abcdef";
          out += u"\\u00";
          out += static_cast<char16_t>(kHex[c >> 4]);
          out += static_cast<char16_t>(kHex[c & 15]);
        } else {
          out += c;
        }
    }
  }
  out += u'"';
}

// One array or object whose members are being written.
struct OpenContainer {
  const JsonValue* container;
  std::size_t next;
};

}  // namespace

void AppendNumberText(std::u16string& out, const JsonValue& number) {
  switch (number.GetKind()) {
    case JsonValue::Kind::kInteger: {
      char digits[24];
      AppendAscii(out, digits, std::to_chars(digits, digits + sizeof digits, number.AsInteger()).ptr);
      break;
    }
    case JsonValue::Kind::kFixed: AppendFixed(out, number.AsTenThousandths()); break;
    case JsonValue::Kind::kDouble: AppendDouble(out, number.AsNumber()); break;
    default: break;
  }
}

void AppendJsonText(std::u16string& out, const JsonValue& value) {
  std::vector<OpenContainer> open;
  // Writes a scalar whole, or the opening of a container, whose members follow from the loop.
  const auto begin_value = [&](const JsonValue& v) {
    switch (v.GetKind()) {
      case JsonValue::Kind::kNull: out += u"null"; break;
      case JsonValue::Kind::kBoolean: out += v.AsBoolean() ? u"true" : u"false"; break;
      case JsonValue::Kind::kInteger:
      case JsonValue::Kind::kFixed:
      case JsonValue::Kind::kDouble: AppendNumberText(out, v); break;
      case JsonValue::Kind::kString: AppendQuoted(out, v.AsText()); break;
      case JsonValue::Kind::kArray:
        out += u'[';
        open.push_back({&v, 0});
        break;
      case JsonValue::Kind::kObject:
        out += u'{';
        open.push_back({&v, 0});
        break;
    }
  };

  begin_value(value);
  while (!open.empty()) {
    const JsonValue& container = *open.back().container;
    // The index is advanced before begin_value runs, because that may push a nested container and
    // move the stack's storage; the container reference refers to the value itself and stays good.
    const std::size_t index = open.back().next++;
    if (container.GetKind() == JsonValue::Kind::kArray) {
      const auto elements = container.AsElements();
      // Testing for the end before writing a comma gives "[]" for an empty array and no trailing
      // comma.
      if (index == elements.size()) {
        out += u']';
        open.pop_back();
        continue;
      }
      if (index > 0) out += u',';
      begin_value(elements[index]);
    } else {
      const auto members = container.AsObject().Members();
      if (index == members.size()) {
        out += u'}';
        open.pop_back();
        continue;
      }
      if (index > 0) out += u',';
      AppendQuoted(out, members[index].name);
      out += u':';
      begin_value(members[index].value);
    }
  }
}

}  // namespace protocol
