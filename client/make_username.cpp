#include "make_username.h"

#include <random>

namespace client {

namespace {
std::mt19937_64& Generator() {
  static std::mt19937_64 generator;
  return generator;
}
}  // namespace

void SeedRandom(std::uint64_t seed) { Generator().seed(seed); }

int RandomBelow(int range) { return std::uniform_int_distribution<int>(0, range - 1)(Generator()); }

std::u16string MakeUsername() {
  constexpr std::u16string_view kLower = u"abcdefghijklmnopqrstuvwxyz";
  constexpr std::u16string_view kUpper = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  constexpr std::u16string_view kDigits = u"0123456789";
  std::u16string name;
  name += kLower[RandomBelow(26)];
  name += kUpper[RandomBelow(26)];
  name += kDigits[RandomBelow(10)];
  return name;
}

}  // namespace client
