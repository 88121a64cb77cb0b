#include "text/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace text {
namespace {

struct Lossless {
  std::u16string text;
  std::string bytes;
};

TEST(CodePage, CharactersWindows1252HasRoundTrip) {
  const Lossless rows[] = {
      {u"Hello, world", "Hello, world"},
      {std::u16string(1, u'\0'), std::string(1, '\0')},
      {u"\u20AC", "\x80"},  // euro sign
      {u"\u00E9", "\xE9"},  // e acute
      {u"\u00A0\u00FF", "\xA0\xFF"},
      {u"\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u017D",
       "\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E"},
      {u"\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u017E\u0178",
       "\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F"},
      // The five bytes Windows-1252 leaves undefined stand for the C1 controls of that value.
      {u"\u0081\u008D\u008F\u0090\u009D", "\x81\x8D\x8F\x90\x9D"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ToCodePage(row.text), row.bytes) << row.bytes;
    EXPECT_EQ(FromCodePage(row.bytes), row.text) << row.bytes;
  }
}

TEST(CodePage, EveryByteSurvivesTheTripThroughUtf16) {
  for (int value = 0; value < 256; ++value) {
    const std::string byte(1, static_cast<char>(value));
    const std::u16string unit = FromCodePage(byte);
    ASSERT_EQ(unit.size(), 1u);
    EXPECT_EQ(ToCodePage(unit), byte) << value;
  }
}

TEST(CodePage, CharactersWithoutAByteBecomeOneQuestionMarkEach) {
  const Lossless rows[] = {
      {u"\u0141", "?"},               // L with stroke: Central European only
      {u"a\U0001F600b", "a?b"},       // a surrogate pair is one character
      {u"\xD800", "?"},               // lone high surrogate
      {u"\xDC00x", "?x"},             // lone low surrogate
      {u"\xD800\xD83D\xDE00", "??"},  // a lone high surrogate, then a pair
      {u"\u0080\u009F", "??"},        // C1 controls that 0x80 and 0x9F do not stand for
      {u"\u20AD\u2200\u3042\uFFFF", "????"},
  };
  for (const auto& row : rows) EXPECT_EQ(ToCodePage(row.text), row.bytes) << row.bytes;
}

struct Utf8Row {
  std::u16string text;
  std::string utf8;
};

TEST(Utf8, WellFormedTextRoundTrips) {
  const Utf8Row rows[] = {
      {u"abc", "abc"},
      {u"\u00E9", "\xC3\xA9"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\uFFFF", "\xEF\xBF\xBF"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ToUtf8(row.text), row.utf8);
    EXPECT_EQ(FromUtf8(row.utf8), row.text) << row.utf8;
  }
}

TEST(Utf8, LoneSurrogatesBecomeReplacementCharacters) {
  EXPECT_EQ(ToUtf8(u"a\xD800"), "a\xEF\xBF\xBD");
  EXPECT_EQ(ToUtf8(u"\xDC00\xD800"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, EachIllFormedSequenceBecomesReplacementCharacters) {
  const Utf8Row rows[] = {
      {u"\uFFFD", "\xFF"},
      {u"a\uFFFD", "a\xC3"},  // truncated at the end
      {u"\uFFFDA",
       "\xE2\x82"
       "A"},                                              // truncated before an ASCII byte
      {u"\uFFFD\uFFFD", "\xC0\xAF"},                      // overlong
      {u"\uFFFD\uFFFD\uFFFD", "\xED\xA0\x80"},            // an encoded surrogate
      {u"\uFFFD\uFFFD\uFFFD\uFFFD", "\xF4\x90\x80\x80"},  // beyond U+10FFFF
      {u"\uFFFD\u00E9", "\x80\xC3\xA9"},                  // stray continuation byte
  };
  for (const auto& row : rows) EXPECT_EQ(FromUtf8(row.utf8), row.text) << row.utf8;
}

TEST(Utf16Prefix, CutsAtTheLimitButNeverBetweenTheHalvesOfAPair) {
  const struct {
    std::u16string_view text;
    std::size_t maxUnits;
    std::u16string_view prefix;
  } rows[] = {
      {u"abc", 2, u"ab"},
      {u"abc", 3, u"abc"},
      {u"abc", 9, u"abc"},
      {u"a\U0001F600", 2, u"a"},  // the pair would be cut: it goes whole
      {u"a\U0001F600", 3, u"a\U0001F600"},
      {u"\U0001F600", 1, u""},
      {u"ab", 0, u""},
  };
  for (const auto& row : rows) EXPECT_EQ(Utf16Prefix(row.text, row.maxUnits), row.prefix) << row.maxUnits;
}

}  // namespace
}  // namespace text
