/*
 * Builds a three-character name by indexing fixed alphabets with uniform draws, each advancing the
 * caller's generator.
 */
#include "make_username.h"

namespace client {

namespace {
// A uniform draw from 0 to range - 1.
int RandomBelow(std::mt19937_64& random, int range) { return std::uniform_int_distribution<int>(0, range - 1)(random); }
}  // namespace

std::u16string MakeUsername(std::mt19937_64& random) {
  constexpr std::u16string_view kLower = u"abcdefghijklmnopqrstuvwxyz";
  constexpr std::u16string_view kUpper = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  constexpr std::u16string_view kDigits = u"0123456789";
  std::u16string name;
  // Separate statements fix the order of the draws, so a given generator state yields the same
  // letters and digit.
  name += kLower[RandomBelow(random, 26)];
  name += kUpper[RandomBelow(random, 26)];
  name += kDigits[RandomBelow(random, 10)];
  return name;
}

}  // namespace client
