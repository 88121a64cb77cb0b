#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace protocol {

// Base ten, a minus sign for negatives, no leading zeros, no padding, no grouping: the characters
// of `value`, held in place.
class DecimalDigits {
 public:
  explicit DecimalDigits(std::int64_t value)
      : size_(static_cast<std::size_t>(std::to_chars(digits_, digits_ + sizeof digits_, value).ptr - digits_)) {}

  std::string_view View() const { return {digits_, size_}; }

 private:
  char digits_[24];
  std::size_t size_;
};

inline void AppendDecimal(std::u16string& out, std::int64_t value) {
  const DecimalDigits digits(value);
  out.append(digits.View().begin(), digits.View().end());
}

inline std::u16string DecimalText(std::int64_t value) {
  std::u16string text;
  AppendDecimal(text, value);
  return text;
}

}  // namespace protocol
