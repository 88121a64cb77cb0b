#pragma once

// The Unicode categories that names are built from: letters (Lu, Ll, Lt, Lm, Lo) and decimal
// digits (Nd), judged per UTF-16 unit. A surrogate half (Cs) is neither, so a character outside
// the Basic Multilingual Plane never counts as one.

namespace text {

bool IsLetterUnit(char16_t unit);
bool IsDecimalDigitUnit(char16_t unit);

}  // namespace text
