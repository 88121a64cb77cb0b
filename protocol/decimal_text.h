#pragma once

#include <charconv>
#include <cstdint>
#include <string>

namespace protocol {

// Base ten, a minus sign for negatives, no leading zeros, no padding, no grouping.
inline void AppendDecimal(std::u16string& out, std::int64_t value) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

inline std::u16string DecimalText(std::int64_t value) {
  std::u16string text;
  AppendDecimal(text, value);
  return text;
}

}  // namespace protocol
