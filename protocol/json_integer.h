#pragma once

// Reading values as signed 64-bit integers: rounding of fractions and whole numbers in text.
#include <cstdint>
#include <optional>
#include <string_view>

namespace protocol {

// Fixed point to the nearest integer, halves to the even neighbour (12.5 is 12, 13.5 is 14).
std::int64_t RoundFixed(std::int64_t ten_thousandths);

// A double to the nearest integer, halves to the even neighbour; nullopt when the result lies
// outside the signed 64-bit range (or for NaN).
std::optional<std::int64_t> RoundDouble(double value);

// The number a text holds when the whole text is a whole number: optional leading spaces, an
// optional sign, then decimal digits, or hexadecimal digits after $, x or 0x (either case).
// nullopt for anything else, including values beyond the signed 64-bit range.
std::optional<std::int64_t> ReadWholeNumberText(std::u16string_view text);

}  // namespace protocol
