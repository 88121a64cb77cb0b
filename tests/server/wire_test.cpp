/*
 * Checks both directions of the wire format without sockets: ReadClientLine turns a line into a
 * message, and the Format functions produce the server's exact text. Names are held as UTF-16
 * strings in between. Together the reading and quoting tables show that a name's raw bytes survive
 * the round trip while control characters leave only as escapes.
 */
#include "server/wire.h"

#include <gtest/gtest.h>

#include <string>

namespace server::wire {
namespace {

using Kind = ClientMessageKind;

// The defaults are what a message must hold for members the line lacks, so a case lists only what
// differs. Unreadable lines are checked against them too.
struct ReadCase {
  std::string line;
  Kind kind;
  std::u16string username = u"";
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int64_t epoc = 0;
};

TEST(WireTest, ReadsClientLines) {
  // Coordinates outside 32 bits wrap: 4294967297 is 2^32 + 1 and reads as 1, and -4294967296 reads
  // as 0. Bytes above 7F are not decoded as UTF-8; each becomes one character, so E9 80 gives
  // U+00E9 and U+0080. An object of unknown or missing type is kOther, while text that is not one
  // complete object is kUnreadable.
  const ReadCase cases[] = {
      // The three texts a client sends.
      {R"({"Type": "PlayerConnect", "Username": "qH7"})", Kind::kPlayerConnect, u"qH7"},
      {R"({"Type": "PlayerTick", "Username": "qH7", "X": 56, "Y": 200})", Kind::kPlayerTick, u"qH7", 56, 200},
      {R"({"Type":"Ping", "epoc":"1700000000000"})", Kind::kPing, u"", 0, 0, 1700000000000},
      // What the lenient reader makes of other spellings.
      {R"({"Type":"Ping","epoc":1700000000000})", Kind::kPing, u"", 0, 0, 1700000000000},
      {R"({"Type":"Ping"})", Kind::kPing},
      {R"({"Type":"PlayerTick","Username":"qH7","X":-3})", Kind::kPlayerTick, u"qH7", -3, 0},
      {R"({"Type":"PlayerTick","Username":"a","X":4294967297,"Y":-4294967296})", Kind::kPlayerTick, u"a", 1, 0},
      {"{\"Type\":\"PlayerConnect\",\"Username\":\"\xE9\x80\"}", Kind::kPlayerConnect, u"\u00E9\u0080"},
      {R"({"Type":"PlayerConnect","Username":"\u20ac"})", Kind::kPlayerConnect, u"\u20AC"},
      {R"({"Type":"pong"})", Kind::kOther},
      {R"({"Type":"Login"})", Kind::kOther},
      {R"({"X":1})", Kind::kOther},
      {"", Kind::kUnreadable},
      {"not json at all", Kind::kUnreadable},
      {R"([{"Type":"Ping"}])", Kind::kUnreadable},
      {R"({"Type":"Ping")", Kind::kUnreadable},
  };
  for (const ReadCase& test : cases) {
    ClientMessage message = ReadClientLine(test.line);
    EXPECT_EQ(message.kind, test.kind) << test.line;
    EXPECT_EQ(message.username, test.username) << test.line;
    EXPECT_EQ(message.x, test.x) << test.line;
    EXPECT_EQ(message.y, test.y) << test.line;
    EXPECT_EQ(message.epoc, test.epoc) << test.line;
  }
}

TEST(WireTest, FormatsServerLines) {
  EXPECT_EQ(FormatLogin(), R"({"Type":"Login"})");
  EXPECT_EQ(FormatPlayerConnect(u"qH7"), R"({"Type":"PlayerConnect","Username":"qH7"})");
  EXPECT_EQ(FormatPlayerTick(u"qH7", -3, 0), R"({"Type":"PlayerTick","Username":"qH7","X":-3,"Y":0})");
  EXPECT_EQ(FormatPlayerRemove(u"qH7"), R"({"Type":"PlayerRemove","Username":"qH7"})");
  EXPECT_EQ(FormatPong(1700000000000), R"({"Type":"Pong","epoc":"1700000000000"})");
  // Negative epocs keep their sign inside the quotes.
  EXPECT_EQ(FormatPong(-5), R"({"Type":"Pong","epoc":"-5"})");
}

struct QuoteCase {
  std::u16string name;
  std::string quoted;
};

TEST(WireTest, QuotesNamesSoNoNameCanEndALine) {
  const QuoteCase cases[] = {
      {u"qH7", R"("qH7")"},
      {u"", R"("")"},
      {u"a\"b\\c", R"("a\"b\\c")"},
      {u"x\r\ny", R"("x\u000d\u000ay")"},
      {std::u16string(u"a\0b", 3), R"("a\u0000b")"},
      {u"\u00E9\u0080", "\"\xE9\x80\""},  // bytes the client sent come back as they were
      {u"\u20AC", R"("\u20ac")"},
  };
  for (const QuoteCase& test : cases) EXPECT_EQ(QuoteJsonString(test.name), test.quoted);
}

}  // namespace
}  // namespace server::wire
