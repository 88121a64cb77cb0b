#include "text/unicode_categories.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/uversion.h>

#include <algorithm>
#include <iostream>
#include <iterator>
#include <string>

namespace text {
namespace {

struct UnitRange {
  char16_t first, last;
};

// kTableUnicodeVersion and kAssignedRanges: the Unicode version the table was generated for and
// the units assigned in it, written with the table by scripts/gen-unicode-categories.sh.
#include "unicode_assigned_ranges.inc"

bool AssignedWhenTheTableWasMade(char16_t unit) {
  const UnitRange* found = std::lower_bound(std::begin(kAssignedRanges), std::end(kAssignedRanges), unit,
                                            [](const UnitRange& range, char16_t u) { return range.last < u; });
  return found != std::end(kAssignedRanges) && found->first <= unit;
}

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

// A later Unicode assigns units an earlier one left unassigned (Unicode 16 made eight BMP units
// letters), and an earlier one lacks what a later one added. The table is compared with the ICU
// at hand on every unit both versions assign; when both are of one Unicode version, that is
// every unit, and they must also agree on which are assigned.
TEST(UnicodeCategories, EveryUnitBothVersionsAssignIsALetterOrADigitExactlyWhenIcuSaysSo) {
  const bool same_version = std::string(kTableUnicodeVersion) == U_UNICODE_VERSION;
  int mismatches = 0;
  int compared = 0;
  for (unsigned value = 0; value <= 0xFFFF; ++value) {
    const auto unit = static_cast<char16_t>(value);
    const bool table_assigned = AssignedWhenTheTableWasMade(unit);
    const bool icu_assigned = u_charType(unit) != U_UNASSIGNED;
    const bool letter = IcuSaysLetter(unit);
    const bool digit = u_charType(unit) == U_DECIMAL_DIGIT_NUMBER;
    std::string fault;
    if (!table_assigned && (IsLetterUnit(unit) || IsDecimalDigitUnit(unit))) {
      fault = "the table counts a unit its own Unicode version leaves unassigned";
    } else if (same_version && table_assigned != icu_assigned) {
      fault = "assigned in one and not the other, though both are Unicode " + std::string(U_UNICODE_VERSION);
    } else if (table_assigned && icu_assigned) {
      ++compared;
      if (IsLetterUnit(unit) != letter || IsDecimalDigitUnit(unit) != digit) {
        fault = "ICU says letter " + std::to_string(letter) + ", digit " + std::to_string(digit);
      }
    }
    if (fault.empty()) continue;
    if (++mismatches <= 10) {
      ADD_FAILURE() << std::hex << "U+" << value << ": " << fault << " (table of Unicode " << kTableUnicodeVersion
                    << ", ICU " << U_ICU_VERSION << " of Unicode " << U_UNICODE_VERSION
                    << "); run scripts/gen-unicode-categories.sh";
    }
  }
  EXPECT_EQ(mismatches, 0);
  std::cout << "compared " << compared << " units assigned in both Unicode " << kTableUnicodeVersion
            << " (the table) and " << U_UNICODE_VERSION << " (ICU " << U_ICU_VERSION << ")\n";
}

}  // namespace
}  // namespace text
