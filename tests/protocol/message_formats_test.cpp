/*
 * Pins the exact text that the three formatters build, spacing included. Each row pairs a text
 * already built with the literal it must equal, and a single parameterised test compares the two
 * as UTF-16 strings. The rows cover the 32-bit and 64-bit limits, negative numbers, an empty name
 * and characters that JSON would escape.
 */
#include "protocol/message_formats.h"

#include <gtest/gtest.h>

namespace protocol {
namespace {

// Holds the result, not the arguments, so formatters with different parameters fit in one table.
struct FormatRow {
  std::u16string built;
  std::u16string expected;
};

class MessageTexts : public testing::TestWithParam<FormatRow> {};

TEST_P(MessageTexts, AreExactCharacterForCharacter) { EXPECT_EQ(GetParam().built, GetParam().expected); }

// A tick has spaces after its colons and bare numbers; a ping has neither, and its number is in
// quotes.
INSTANTIATE_TEST_SUITE_P(
    Messages, MessageTexts,
    testing::Values(FormatRow{FormatPlayerTick(u"qH7", 56, 200),
                              u"{\"Type\": \"PlayerTick\", \"Username\": \"qH7\", \"X\": 56, \"Y\": 200}"},
                    FormatRow{FormatPlayerTick(u"qH7", -3, 0),
                              u"{\"Type\": \"PlayerTick\", \"Username\": \"qH7\", \"X\": -3, \"Y\": 0}"},
                    FormatRow{FormatPlayerTick(u"aB1", INT32_MIN, INT32_MAX),
                              u"{\"Type\": \"PlayerTick\", \"Username\": \"aB1\", \"X\": -2147483648, "
                              u"\"Y\": 2147483647}"},
                    FormatRow{FormatPing(1700000000000), u"{\"Type\":\"Ping\", \"epoc\":\"1700000000000\"}"},
                    FormatRow{FormatPing(-5), u"{\"Type\":\"Ping\", \"epoc\":\"-5\"}"},
                    FormatRow{FormatPing(INT64_MIN), u"{\"Type\":\"Ping\", \"epoc\":\"-9223372036854775808\"}"},
                    FormatRow{FormatPlayerConnect(u"qH7"), u"{\"Type\": \"PlayerConnect\", \"Username\": \"qH7\"}"},
                    FormatRow{FormatPlayerConnect(u""), u"{\"Type\": \"PlayerConnect\", \"Username\": \"\"}"},
                    // Names go in verbatim, even when the line then is no valid JSON.
                    FormatRow{FormatPlayerConnect(u"a\"b\\c"),
                              u"{\"Type\": \"PlayerConnect\", \"Username\": \"a\"b\\c\"}"}));

}  // namespace
}  // namespace protocol
