#include "protocol/message_formats.h"

#include <charconv>

namespace protocol {
namespace {

// Decimal digits with a leading minus for negative values: no sign otherwise, no padding, no
// group separators.
void AppendDecimal(std::u16string& out, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

std::u16string FormatPlayerTick(std::u16string_view name, std::int32_t x, std::int32_t y) {
  std::u16string text = u"{\"Type\": \"PlayerTick\", \"Username\": \"";
  text += name;
  text += u"\", \"X\": ";
  AppendDecimal(text, x);
  text += u", \"Y\": ";
  AppendDecimal(text, y);
  text += u'}';
  return text;
}

std::u16string FormatPing(std::int64_t millis) {
  std::u16string text = u"{\"Type\":\"Ping\", \"epoc\":\"";
  AppendDecimal(text, millis);
  text += u"\"}";
  return text;
}

std::u16string FormatPlayerConnect(std::u16string_view name) {
  std::u16string text = u"{\"Type\": \"PlayerConnect\", \"Username\": \"";
  text += name;
  text += u"\"}";
  return text;
}

}  // namespace protocol
