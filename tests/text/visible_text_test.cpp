// Text made safe for a terminal: control characters and bytes that are no UTF-8 written as \xHH,
// every other character kept whole; and the one quoting of every settings file's messages.
#include "text/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EscapeControlCharacters, EscapesControlsAndStrayBytesAndKeepsEveryOtherCharacterWhole) {
  const struct {
    const char* name;
    std::string text;
    std::string shown;
  } rows[] = {
      {"plain ASCII", "/home/ada/session.rec", "/home/ada/session.rec"},
      {"a backslash stays one", "C:\\games\\a.rec", "C:\\games\\a.rec"},
      {"ESC starting a colour", "\x1b[31mred", "\\x1b[31mred"},
      {"NUL, BEL, a line end and DEL", std::string("a\0b\a\n\x7f", 6), "a\\x00b\\x07\\x0a\\x7f"},
      {"two-byte letters", "caf\xc3\xa9 \xc4\x9f", "caf\xc3\xa9 \xc4\x9f"},  // é, and ğ, whose 2nd byte is 0x9F
      {"a three-byte character", "\xe2\x82\xac", "\xe2\x82\xac"},            // €
      {"the title's paddle", "\xf0\x9f\x8f\x93Ping: 16", "\xf0\x9f\x8f\x93Ping: 16"},
      {"C1 controls as UTF-8 (CSI, NEL)",
       "\xc2\x9b"
       "2J\xc2\x85",
       "\\xc2\\x9b2J\\xc2\\x85"},
      {"raw C1 bytes", "\x9b\x9d", "\\x9b\\x9d"},
      {"a Latin-1 byte", "caf\xe9!", "caf\\xe9!"},
      {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"a character cut short at the end", "ab\xf0\x9f\x8f", "ab\\xf0\\x9f\\x8f"},
      {"a character cut short by ASCII", "\xe2\x82x", "\\xe2\\x82x"},
      {"empty", "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(text::EscapeControlCharacters(row.text), row.shown);
  }
}

// The quoted form of 45 bytes 0x01: as many \x01 as the limit holds, then the cut. Appended, not
// a literal put before a temporary string, which GCC 12 at -O3 takes for an overlapping copy.
std::string EscapedOnesQuoted() {
  std::string shown = "\"";
  for (std::size_t i = 0; i < text::kMostQuotedBytes; ++i) shown += "\\x01";
  shown += "...\"";
  return shown;
}

TEST(QuotedText, QuotesEscapedAndCutsAtTheLimitBetweenCharacters) {
  const std::string forty(text::kMostQuotedBytes, 'x');
  const struct {
    const char* name;
    std::string text;
    std::string quoted;
  } rows[] = {
      {"short", "up = W", "\"up = W\""},
      {"controls escaped", "\x1b[2J", "\"\\x1b[2J\""},
      {"UTF-8 whole", "gauche = \xc3\x89", "\"gauche = \xc3\x89\""},
      {"exactly at the limit", forty, "\"" + forty + "\""},
      {"one byte over", forty + "y", "\"" + forty + "...\""},
      // 39 bytes and a two-byte letter: the letter would end past the limit, so the cut comes before it.
      {"a character across the limit", std::string(39, 'x') + "\xc3\xa9", "\"" + std::string(39, 'x') + "...\""},
      {"escaped bytes count once each", std::string(45, '\x01'), EscapedOnesQuoted()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(text::QuotedText(row.text), row.quoted);
  }
}

}  // namespace
