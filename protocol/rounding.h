#pragma once

#include <cmath>
#include <cstdint>

namespace protocol {

// Integer arithmetic as the client keeps it: coordinates travel and are stored as 32-bit
// integers, and movement rounds from extended precision.

// To the nearest integer, a half going to the even neighbour (2.5 gives 2, 3.5 gives 4), from
// x87 extended precision, in which the movement arithmetic is done. Values beyond the 64-bit
// range saturate.
inline std::int64_t RoundHalfEven(long double value) {
  if (!(value == value)) return 0;
  if (value >= 9223372036854775807.0L) return INT64_MAX;
  if (value <= -9223372036854775808.0L) return INT64_MIN;
  return static_cast<std::int64_t>(std::nearbyintl(value));
}

// The low 32 bits, as a 32-bit coordinate keeps them.
inline std::int32_t Low32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

}  // namespace protocol
