// The player name: a lower-case letter, an upper-case letter and a digit, each drawn uniformly.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "client/make_username.h"

namespace {

TEST(MakeUsername, LowerUpperDigitAndEveryCharacterCanOccur) {
  std::mt19937_64 random(20240601);
  std::set<char16_t> lower, upper, digits;
  for (int draw = 0; draw < 20000; ++draw) {
    const std::u16string name = client::MakeUsername(random);
    ASSERT_EQ(name.size(), 3u);
    ASSERT_TRUE(name[0] >= u'a' && name[0] <= u'z');
    ASSERT_TRUE(name[1] >= u'A' && name[1] <= u'Z');
    ASSERT_TRUE(name[2] >= u'0' && name[2] <= u'9');
    lower.insert(name[0]);
    upper.insert(name[1]);
    digits.insert(name[2]);
  }
  EXPECT_EQ(lower.size(), 26u);
  EXPECT_EQ(upper.size(), 26u);
  EXPECT_EQ(digits.size(), 10u);
}

}  // namespace
