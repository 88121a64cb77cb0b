/*
 * Each function builds its message by appending fixed fragments and values to one string, numbers
 * through AppendDecimal.
 */
#include "protocol/message_formats.h"

#include "protocol/decimal_text.h"

namespace protocol {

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
  // The number's opening quote is in this fragment and its closing quote in the last one, so the
  // two must change together.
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
