#include "protocol/json_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace protocol {
namespace {

constexpr std::uint64_t kMaxPositive = std::numeric_limits<std::int64_t>::max();
constexpr std::uint64_t kMaxNegative = kMaxPositive + 1;  // magnitude of the lowest int64
constexpr std::uint64_t kFixedScale = 10000;
constexpr std::size_t kFixedDecimals = 4;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::optional<std::int64_t> Signed(std::uint64_t magnitude, bool negative) {
  if (negative) {
    if (magnitude > kMaxNegative) return std::nullopt;
    return static_cast<std::int64_t>(0 - magnitude);  // two's complement, defined for unsigned
  }
  if (magnitude > kMaxPositive) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

// A double beyond what a double holds (1e400, and 1e-400 too, which would quietly become 0) is
// no number the line could have meant: it reads as a bare word, like a too long whole number.
std::optional<JsonValue> ReadDouble(std::u16string_view token) {
  std::string ascii(token.begin(), token.end());  // the token holds only ASCII characters
  double value = 0;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (error != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return JsonValue::Double(value);
}

}  // namespace

// Grammar: -? digits (. digits)? ([eE] [+-]? digits)? with the whole token used up. Leading
// zeros are allowed (007 is 7). Anything else (1-2, 2., 1e, --1) is a bare word.
std::optional<JsonValue> ReadNumberToken(std::u16string_view token) {
  std::size_t i = 0;
  const std::size_t n = token.size();
  const bool negative = n > 0 && token[0] == u'-';
  if (negative) ++i;

  std::uint64_t whole = 0;
  bool whole_overflows = false;
  const std::size_t whole_begin = i;
  for (; i < n && IsDigit(token[i]); ++i) {
    const unsigned digit = token[i] - u'0';
    if (whole > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
      whole_overflows = true;
    } else {
      whole = whole * 10 + digit;
    }
  }
  if (i == whole_begin) return std::nullopt;

  bool has_point = false;
  std::size_t decimals = 0;
  std::uint64_t fraction = 0;  // the first four decimals
  if (i < n && token[i] == u'.') {
    has_point = true;
    for (++i; i < n && IsDigit(token[i]); ++i, ++decimals) {
      if (decimals < kFixedDecimals) fraction = fraction * 10 + (token[i] - u'0');
    }
    if (decimals == 0) return std::nullopt;
  }

  bool has_exponent = false;
  if (i < n && (token[i] == u'e' || token[i] == u'E')) {
    has_exponent = true;
    ++i;
    if (i < n && (token[i] == u'+' || token[i] == u'-')) ++i;
    const std::size_t exponent_begin = i;
    while (i < n && IsDigit(token[i])) ++i;
    if (i == exponent_begin) return std::nullopt;
  }
  if (i != n) return std::nullopt;

  if (!has_point && !has_exponent) {
    // More than a signed 64-bit integer holds: a bare word, as the protocol has it.
    if (whole_overflows) return std::nullopt;
    const auto value = Signed(whole, negative);
    if (!value) return std::nullopt;
    return JsonValue::Integer(*value);
  }

  if (has_point && !has_exponent && decimals <= kFixedDecimals) {
    for (std::size_t d = decimals; d < kFixedDecimals; ++d) fraction *= 10;
    // Fixed point ends near ±9.2e14. Beyond it the number is still a plain decimal the line
    // meant, so it becomes a double rather than an error or a bare word.
    if (!whole_overflows && whole <= (kMaxNegative - fraction) / kFixedScale) {
      if (const auto value = Signed(whole * kFixedScale + fraction, negative)) {
        return JsonValue::Fixed(*value);
      }
    }
  }
  return ReadDouble(token);
}

}  // namespace protocol
