#include <gtest/gtest.h>

#include <string>

#include "platform/core/component.h"

namespace platform {
namespace {

struct NameRow {
  std::u16string name;
  bool valid;
};

TEST(ComponentName, LettersOrUnderscoreFirstThenLettersDigitsAndUnderscores) {
  const NameRow rows[] = {
      {u"", true},
      {u"Player_zK4", true},
      {u"Player_", true},
      {u"_", true},
      {u"localAvatar", true},
      {u"Player_\u00F6", true},  // o umlaut, Ll
      {u"Player_\u6F22", true},  // a CJK ideograph, Lo
      {u"Player_\u0663", true},  // Arabic-Indic digit three, Nd
      {u"\u01C5x", true},        // titlecase letter, Lt
      {u"\u02B0x", true},        // modifier letter, Lm
      {u"Player_a b", false},
      {u"Player_-", false},
      {u"4Player", false},
      {u"\u0663x", false},            // a digit first, even a non-ASCII one
      {u"Player_\xD800", false},      // lone surrogate
      {u"Player_\U0001D400", false},  // a letter outside the BMP: its halves are no letters
      {u"Player_\u00B2", false},      // superscript two is No, not Nd
      {u"Player_\u2160", false},      // Roman numeral one is Nl
  };
  for (const auto& row : rows) {
    EXPECT_EQ(IsValidComponentName(row.name), row.valid) << ::testing::PrintToString(row.name);
  }
}

TEST(ComponentName, NamesAreFoundAndCollideIgnoringTheCaseOfAToZOnly) {
  Component owner(nullptr);
  owner.Create<Component>().SetName(u"Player_AbZ09");
  owner.Create<Component>().SetName(u"Player_\u00C4\u03A3");
  EXPECT_NE(owner.FindComponent(u"player_abz09"), nullptr);
  EXPECT_EQ(owner.FindComponent(u"player_\u00E4\u03C3"), nullptr) << "letters beyond A-Z keep their case";
  EXPECT_THROW(owner.Create<Component>().SetName(u"PLAYER_ABZ09"), ComponentError);
  EXPECT_NO_THROW(owner.Create<Component>().SetName(u"Player_\u00E4\u03A3"));
}

}  // namespace
}  // namespace platform
