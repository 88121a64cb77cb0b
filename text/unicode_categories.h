#pragma once

// The Unicode categories that names are built from: letters (Lu, Ll, Lt, Lm, Lo) and decimal
// digits (Nd), judged per UTF-16 unit. A surrogate half (Cs) is neither, so a character outside
// the Basic Multilingual Plane never counts as one.

namespace text {

bool IsLetterUnit(char16_t unit);
bool IsDecimalDigitUnit(char16_t unit);

// The control codes (category Cc): C0, DEL and C1. What a console or a terminal may act on
// instead of showing, whether it reads the value as a character or as a raw byte.
constexpr bool IsControlCode(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace text
