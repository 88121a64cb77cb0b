#pragma once

#include <cstdint>
#include <string>

namespace protocol {

// Base ten, a minus sign for negatives, no leading zeros, no grouping.
inline std::u16string DecimalText(std::int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace protocol
