#include "unicode_categories.h"

#include <algorithm>
#include <iterator>

namespace text {
namespace {

// Inclusive; each table is sorted and its ranges neither touch nor overlap.
struct UnitRange {
  char16_t first, last;
};

// kLetterRanges and kDecimalDigitRanges, taken from ICU by scripts/gen-unicode-categories.sh.
#include "unicode_category_ranges.inc"

template <std::size_t N>
bool InRanges(const UnitRange (&ranges)[N], char16_t unit) {
  // The first range that ends at or after the unit is the only one that can hold it.
  const UnitRange* found = std::lower_bound(std::begin(ranges), std::end(ranges), unit,
                                            [](const UnitRange& range, char16_t u) { return range.last < u; });
  return found != std::end(ranges) && found->first <= unit;
}

}  // namespace

bool IsLetterUnit(char16_t unit) {
  // Names are mostly ASCII: answer those without a search.
  if (unit < 0x80) return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
  return InRanges(kLetterRanges, unit);
}

bool IsDecimalDigitUnit(char16_t unit) {
  if (unit < 0x80) return unit >= u'0' && unit <= u'9';
  return InRanges(kDecimalDigitRanges, unit);
}

}  // namespace text
