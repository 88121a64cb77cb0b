#include "text/unicode_categories.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/uversion.h>

namespace text {
namespace {

bool IcuSaysLetter(char16_t unit) {
  switch (u_charType(unit)) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER: return true;
    default: return false;
  }
}

TEST(UnicodeCategories, EveryUtf16UnitIsALetterOrADigitExactlyWhenIcuSaysSo) {
  int mismatches = 0;
  for (unsigned value = 0; value <= 0xFFFF; ++value) {
    const auto unit = static_cast<char16_t>(value);
    const bool letter = IcuSaysLetter(unit);
    const bool digit = u_charType(unit) == U_DECIMAL_DIGIT_NUMBER;
    if (IsLetterUnit(unit) == letter && IsDecimalDigitUnit(unit) == digit) continue;
    if (++mismatches <= 10) {
      ADD_FAILURE() << std::hex << "U+" << value << ": ICU " << U_ICU_VERSION << " says letter " << letter << ", digit "
                    << digit << "; run scripts/gen-unicode-categories.sh";
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace text
