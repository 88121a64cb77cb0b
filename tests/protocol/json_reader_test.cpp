#include "protocol/json_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "protocol/json_text.h"

namespace protocol {
namespace {

constexpr char16_t kRefused[] = u"<refused>";

// The parse result as JSON text (strings quoted, so "null" and null differ), or kRefused.
std::u16string Outcome(const JsonRef& root) {
  if (root == nullptr) return kRefused;
  std::u16string text;
  AppendJsonText(text, *root);
  return text;
}

// Readable in failure messages: ASCII as it is, anything else as \uXXXX.
std::string Printable(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
    }
  }
  return out;
}

struct ParseRow {
  std::u16string_view line;
  std::u16string_view outcome;
};

void ExpectOutcomes(std::initializer_list<ParseRow> rows) {
  for (const ParseRow& row : rows) {
    SCOPED_TRACE(Printable(row.line));
    const JsonRef root = ParseJson(row.line);
    EXPECT_EQ(Printable(Outcome(root)), Printable(row.outcome));
  }
}

TEST(JsonReader, AcceptsTheLenientSpellings) {
  ExpectOutcomes({
      {u"{\"Type\":\"Login\"}", u"{\"Type\":\"Login\"}"},
      {u"{Type: 'Login'}", u"{\"Type\":\"Login\"}"},
      {u"{\"Type\": Login}", u"{\"Type\":\"Login\"}"},
      {u"{'Type': \"it's\"}", u"{\"Type\":\"it's\"}"},
      // an unquoted name runs to the colon, spaces included
      {u"{Type : 1}", u"{\"Type \":1}"},
      {u"{a b,c:1}", u"{\"a b,c\":1}"},
      // bare words run to the comma or closer of their container, without trailing spaces
      {u"{\"Type\": Player Tick  , \"X\": 1}", u"{\"Type\":\"Player Tick\",\"X\":1}"},
      {u"[True, Null, nothing]", u"[\"True\",\"Null\",\"nothing\"]"},
      {u"[a}b]", u"[\"a}b\"]"},
      {u"[null,true,false]", u"[null,true,false]"},
      {u"[nullable, true2]", u"[\"nullable\",\"true2\"]"},
      // an empty bare word is empty text; a comma before the closer is dropped
      {u"[1,,2]", u"[1,\"\",2]"},
      {u"[,]", u"[\"\"]"},
      {u"{\"a\":}", u"{\"a\":\"\"}"},
      {u"[1,2,]", u"[1,2]"},
      {u"{\"a\":1,}", u"{\"a\":1}"},
      {u"[]", u"[]"},
      {u"{ }", u"{}"},
      // a later member replaces the earlier one's value
      {u"{\"Type\":\"Ping\",\"Type\":\"Login\"}", u"{\"Type\":\"Login\"}"},
      {u"{\"a\":1,\"b\":2,\"a\":3}", u"{\"a\":3,\"b\":2}"},
      // a ( where a value begins is skipped
      {u"(5", u"5"},
      {u"{\"a\":( (1}", u"{\"a\":1}"},
      // whitespace includes form feed and backspace; comments stand where whitespace may
      {u"\f\b{\"a\"\t:\r\n1}", u"{\"a\":1}"},
      {u"/* lead */ {\"a\" /* in */ : // to the line end\n 1}", u"{\"a\":1}"},
  });
}

TEST(JsonReader, TakesTheFirstCompleteValueAndIgnoresTheRest) {
  ExpectOutcomes({
      {u"{\"Type\":\"Login\"} trailing words", u"{\"Type\":\"Login\"}"},
      {u"{\"Type\":\"Login\"} // a note", u"{\"Type\":\"Login\"}"},
      {u"{\"Type\":\"Login\"} /* never closed", u"{\"Type\":\"Login\"}"},
      {u"{\"a\":1}{\"a\":2}", u"{\"a\":1}"},
      {u"12 34", u"12"},
      {u"true]", u"true"},
      // the text ends at its first NUL
      {std::u16string_view(u"{\"a\":1}\0[", 9), u"{\"a\":1}"},
      // a top-level bare word runs to the end of the line
      {u"Login}, more\n{\"a\":1}", u"\"Login}, more\""},
      {u"", u"\"\""},
      {u"  \t ", u"\"\""},
      {u"// only a comment", u"\"\""},
  });
}

struct RefusalCase {
  std::u16string_view line;
  JsonRefusal refusal;
  std::size_t offset;  // where the reader stood when it gave up
};

TEST(JsonReader, RefusesBrokenLinesSayingWhyAndWhere) {
  using enum JsonRefusal;
  const RefusalCase cases[] = {
      {u"{\"Type\":\"Login\"", kUnfinished, 15},
      {u"{\"Type\":", kUnfinished, 8},
      {u"[1, 2", kUnfinished, 5},
      {u"\"Login", kUnfinished, 6},
      {u"[Login", kUnfinished, 1},  // the bare word that runs off the end
      {u"/* never closed", kUnfinished, 15},
      {std::u16string_view(u"[1\0]", 4), kUnfinished, 2},  // the text ends at the NUL
      {u"\"\\", kUnfinished, 2},
      {u"{\"Type\" \"Login\"}", kMissingColon, 8},
      {u"{Type 'Login'}", kMissingColon, 1},  // an unquoted name runs to a colon that never comes
      {u"{\"a\":1 \"b\":2}", kMissingComma, 7},
      {u"[1 2]", kMissingComma, 3},
      {u"[\"a\" \"b\"]", kMissingComma, 5},
      {u"{\"X\": 12px}", kMissingComma, 8},
      {u"\"\\u12G4\"", kBadEscape, 3},
      {u"\"\\u12\"", kBadEscape, 3},
      {u"\"\\xZ1\"", kBadEscape, 3},
      {u"/ {}", kStraySlash, 0},
      {u"{\"a\":/1}", kStraySlash, 5},
      {u"{\"a\":1} /", kStraySlash, 8},
      {u"{\"a\":1} / x", kStraySlash, 8},
      // unquoted names may not begin with these
      {u"{(a:1}", kNoName, 1},
      {u"{.a:1}", kNoName, 1},
      {u"{[a:1}", kNoName, 1},
      {u"{,a:1}", kNoName, 1},
      {u"{:1}", kNoName, 1},
  };
  for (const RefusalCase& test : cases) {
    SCOPED_TRACE(Printable(test.line));
    JsonParseError error{JsonRefusal::kNone, 999};
    EXPECT_EQ(ParseJson(test.line, &error), nullptr);
    EXPECT_EQ(error.refusal, test.refusal);
    EXPECT_EQ(error.offset, test.offset);
  }
  JsonParseError error{JsonRefusal::kMissingComma, 3};
  EXPECT_NE(ParseJson(u"{\"Type\":\"Login\"}", &error), nullptr);
  EXPECT_EQ(error.refusal, JsonRefusal::kNone) << "a line read says no refusal";
}

TEST(JsonReader, DecodesEscapesAsUtf16Units) {
  ExpectOutcomes({
      {u"\"\\x41\\q\\/\\'\\u00e9\\b\\f\\n\\r\\t\"", u"\"Aq/'\u00e9\\b\\f\\n\\r\\t\""},
      {u"'a\\'b\"c'", u"\"a'b\\\"c\""},
      // control characters stay in the string
      {u"\"a\tb\x01\"", u"\"a\\tb\\u0001\""},
      // surrogates are units as written, paired or not
      {u"\"\\ud800\\uDC00\"", u"\"\U00010000\""},
      {u"\"\\udc00x\"", u"\"\xdc00x\""},
      {u"\"\xd800\"", u"\"\xd800\""},
      {u"\"\\u0000\"", u"\"\\u0000\""},
  });
}

TEST(JsonReader, ReadsNumbersByTheirShape) {
  ExpectOutcomes({
      {u"[0, -0, 007, 9223372036854775807, -9223372036854775808]", u"[0,0,7,9223372036854775807,-9223372036854775808]"},
      // up to four decimals: fixed point, printed in its shortest form
      {u"[12.5, -0.25, 3.0, 0.0001, 922337203685477.5807]", u"[12.5,-0.25,3,0.0001,922337203685477.5807]"},
      // more decimals or an exponent: a double, printed in its shortest form
      {u"[12.50000, 1e2, 1E20, 1.5e-7, -0.0e0]", u"[12.5,100,1e+20,1.5e-07,0]"},
      // fixed point beyond its range becomes a double
      {u"[1000000000000000.5, -1000000000000000.5]", u"[1000000000000000.5,-1000000000000000.5]"},
      // what spells no valid number, or one out of range, is a bare word
      {u"[1-2, +1, .5, 1., 1e, --1, -]", u"[\"1-2\",\"+1\",\".5\",\"1.\",\"1e\",\"--1\",\"-\"]"},
      {u"[9223372036854775808, -9223372036854775809]", u"[\"9223372036854775808\",\"-9223372036854775809\"]"},
      {u"[1e400, -1e400, 1e-400]", u"[\"1e400\",\"-1e400\",\"1e-400\"]"},
      {u"1-2 at the top level", u"\"1-2 at the top level\""},
  });
}

TEST(JsonReader, NestsAsDeepAsTheLineGoesWithoutRecursion) {
  constexpr std::size_t kDepth = 100000;
  const std::u16string closed = std::u16string(kDepth, u'[') + std::u16string(kDepth, u']');
  const JsonRef root = ParseJson(closed);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(AsString(*root), closed);

  EXPECT_EQ(ParseJson(std::u16string(kDepth, u'[')), nullptr);
  EXPECT_EQ(ParseJson(std::u16string(kDepth, u'{')), nullptr);
  std::u16string objects;
  for (std::size_t i = 0; i < kDepth; ++i) objects += u"{\"\":[";
  EXPECT_EQ(ParseJson(objects), nullptr);
}

TEST(JsonReader, WritesTextThatReadsBackAlike) {
  for (const std::u16string_view line :
       {u"{Type: Login, 'X': [1, 2.5, 1e300, -0.00001, null, true, \"q\\\"\\\\\\u0001\"], "
        u"\"X\": {a: {}}}",
        u"[12.34567, 123456.00000, 0.5e0, 5e-324, 12345678901234567890.0e0, \"\\ud800\"]"}) {
    SCOPED_TRACE(Printable(line));
    const JsonRef first = ParseJson(line);
    ASSERT_NE(first, nullptr);
    const std::u16string text = AsString(*first);
    const JsonRef second = ParseJson(text);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Printable(AsString(*second)), Printable(text));
  }
}

// --- Conversions through the member table, as the dispatcher reads a line ---

struct MemberRow {
  std::u16string_view line;
  std::int64_t asInteger;
  std::u16string_view asText;
};

// Each line holds the member "V" (or lacks it); both conversions are checked.
void ExpectMemberReads(std::initializer_list<MemberRow> rows) {
  for (const MemberRow& row : rows) {
    SCOPED_TRACE(Printable(row.line));
    const JsonRef root = ParseJson(row.line);
    ASSERT_NE(root, nullptr);
    const JsonObject* object = AsObject(root);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(MemberAsInteger(object, u"V"), row.asInteger);
    EXPECT_EQ(Printable(MemberAsString(object, u"V")), Printable(row.asText));
  }
}

TEST(JsonMemberReads, ConvertScalars) {
  ExpectMemberReads({
      {u"{}", 0, u""},
      {u"{\"V\":null}", 0, u""},
      {u"{\"V\":true}", 1, u"true"},
      {u"{\"V\":false}", 0, u"false"},
      {u"{\"V\":42}", 42, u"42"},
      {u"{\"V\":-3}", -3, u"-3"},
      {u"{\"V\":Login}", 0, u"Login"},
      {u"{\"V\":\"\"}", 0, u""},
      {u"{\"V\":[1, \"a\"]}", 0, u"[1,\"a\"]"},
      {u"{\"V\":{\"b\": {}}}", 0, u"{\"b\":{}}"},
      {u"{\"V\":-9223372036854775808}", INT64_MIN, u"-9223372036854775808"},
  });
}

TEST(JsonMemberReads, RoundFractionsHalfToEven) {
  ExpectMemberReads({
      {u"{\"V\":12.5}", 12, u"12.5"},
      {u"{\"V\":13.5}", 14, u"13.5"},
      {u"{\"V\":-12.5}", -12, u"-12.5"},
      {u"{\"V\":-13.5}", -14, u"-13.5"},
      {u"{\"V\":0.5001}", 1, u"0.5001"},
      {u"{\"V\":-0.4999}", 0, u"-0.4999"},
      {u"{\"V\":922337203685477.5807}", 922337203685478, u"922337203685477.5807"},
      {u"{\"V\":2.50000}", 2, u"2.5"},
      {u"{\"V\":3.50000}", 4, u"3.5"},
      {u"{\"V\":2.5000001}", 3, u"2.5000001"},
      {u"{\"V\":-2.5e0}", -2, u"-2.5"},
      {u"{\"V\":1e18}", 1000000000000000000, u"1e+18"},
      // beyond the signed 64-bit range a double reads as 0
      {u"{\"V\":1e19}", 0, u"1e+19"},
      {u"{\"V\":-1e300}", 0, u"-1e+300"},
  });
}

TEST(JsonMemberReads, ReadStringsOnlyWhenWhollyAWholeNumber) {
  ExpectMemberReads({
      {u"{\"V\":\"120\"}", 120, u"120"},
      {u"{\"V\":\"   -42\"}", -42, u"   -42"},
      {u"{\"V\":\"+7\"}", 7, u"+7"},
      {u"{\"V\":\"$1F\"}", 31, u"$1F"},
      {u"{\"V\":\"0x1f\"}", 31, u"0x1f"},
      {u"{\"V\":\"0X1F\"}", 31, u"0X1F"},
      {u"{\"V\":\"x1f\"}", 31, u"x1f"},
      {u"{\"V\":\"-$10\"}", -16, u"-$10"},
      {u"{\"V\":\"1700000000000\"}", 1700000000000, u"1700000000000"},
      {u"{\"V\":\"-9223372036854775808\"}", INT64_MIN, u"-9223372036854775808"},
      {u"{\"V\":\"-$8000000000000000\"}", INT64_MIN, u"-$8000000000000000"},
      {u"{\"V\":\"12.5\"}", 0, u"12.5"},
      {u"{\"V\":\"42 \"}", 0, u"42 "},
      {u"{\"V\":\"\\t42\"}", 0, u"\t42"},
      {u"{\"V\":\"1e3\"}", 0, u"1e3"},
      {u"{\"V\":\"$\"}", 0, u"$"},
      {u"{\"V\":\"0x\"}", 0, u"0x"},
      {u"{\"V\":\"-\"}", 0, u"-"},
      {u"{\"V\":\"$1G\"}", 0, u"$1G"},
      {u"{\"V\":\"9223372036854775808\"}", 0, u"9223372036854775808"},
      {u"{\"V\":\"$8000000000000000\"}", 0, u"$8000000000000000"},
      {u"{\"V\":99999999999999999999}", 0, u"99999999999999999999"},
  });
}

TEST(JsonMemberReads, MatchNamesExactly) {
  const JsonRef root = ParseJson(u"{\"type\":\"Login\",\"Type \":\"Ping\"}");
  EXPECT_EQ(MemberAsString(AsObject(root), u"Type"), u"");
  EXPECT_EQ(MemberAsString(AsObject(root), u"type"), u"Login");
}

TEST(JsonMemberReads, GiveEmptyResultsWithoutAnObject) {
  for (const std::u16string_view line : {u"[1]", u"\"Login\"", u"42", u"{"}) {
    SCOPED_TRACE(Printable(line));
    const JsonObject* object = AsObject(ParseJson(line));
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(MemberAsString(object, u"Type"), u"");
    EXPECT_EQ(MemberAsInteger(object, u"X"), 0);
  }
}

TEST(JsonMemberReads, PlayerTickWithTextAndFractionPositions) {
  const JsonRef root = ParseJson(u"{\"Type\":\"PlayerTick\",\"Username\":\"zK4\",\"X\":\"120\",\"Y\":80.5}");
  const JsonObject* object = AsObject(root);
  EXPECT_EQ(MemberAsString(object, u"Type"), u"PlayerTick");
  EXPECT_EQ(MemberAsString(object, u"Username"), u"zK4");
  EXPECT_EQ(MemberAsInteger(object, u"X"), 120);
  EXPECT_EQ(MemberAsInteger(object, u"Y"), 80);
}

TEST(JsonMemberReads, OutliveTheLineTheyWereParsedFrom) {
  JsonRef root;
  {
    std::u16string line = u"{\"Username\": \"qH7\\u0021\"}";
    root = ParseJson(line);
    line.assign(line.size(), u'#');
  }
  EXPECT_EQ(MemberAsString(AsObject(root), u"Username"), u"qH7!");
}

}  // namespace
}  // namespace protocol
