#include "protocol/json_integer.h"

#include <cmath>
#include <limits>

namespace protocol {
namespace {

constexpr std::int64_t kFixedScale = 10000;
constexpr std::uint64_t kMaxPositive = std::numeric_limits<std::int64_t>::max();

int DigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return 99;
}

}  // namespace

std::int64_t RoundFixed(std::int64_t ten_thousandths) {
  // Division truncates towards zero, so the remainder carries the value's sign.
  std::int64_t whole = ten_thousandths / kFixedScale;
  const std::int64_t rest = ten_thousandths % kFixedScale;
  const std::int64_t half = kFixedScale / 2;
  const bool odd = (whole & 1) != 0;
  if (rest > half || (rest == half && odd)) ++whole;
  if (rest < -half || (rest == -half && odd)) --whole;
  return whole;
}

std::optional<std::int64_t> RoundDouble(double value) {
  // 2^63 is exact as a double; every double below it and at or above -2^63 converts safely.
  // A value outside (and NaN, which fails both tests) has no integer reading.
  constexpr double kLimit = 9223372036854775808.0;
  if (!(value >= -kLimit && value < kLimit)) return std::nullopt;
  const double floor = std::floor(value);
  const double rest = value - floor;  // exact: a value with a fraction is far below 2^52
  auto whole = static_cast<std::int64_t>(floor);
  if (rest > 0.5 || (rest == 0.5 && (whole & 1) != 0)) ++whole;
  return whole;
}

std::optional<std::int64_t> ReadWholeNumberText(std::u16string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == u' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  unsigned base = 10;
  if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  if (i == n) return std::nullopt;

  // Up to 2^63 fits the lowest int64; anything above overflows one way or the other.
  constexpr std::uint64_t kLimit = kMaxPositive + 1;
  std::uint64_t magnitude = 0;
  for (; i < n; ++i) {
    const auto digit = static_cast<unsigned>(DigitValue(text[i]));
    if (digit >= base) return std::nullopt;
    if (magnitude > (kLimit - digit) / base) return std::nullopt;
    magnitude = magnitude * base + digit;
  }
  if (negative) return static_cast<std::int64_t>(0 - magnitude);
  if (magnitude > kMaxPositive) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

}  // namespace protocol
