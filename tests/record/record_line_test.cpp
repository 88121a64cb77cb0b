// A recording's line: written and read back byte for byte, and what the reader refuses.
#include <gtest/gtest.h>

#include <string>

#include "record/record_line.h"

namespace {

using record::LineWriter;
using record::ParseRecordLine;

TEST(RecordLine, EveryByteAndNumberComesBackAsWritten) {
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) every_byte += static_cast<char>(byte);
  const std::string text = LineWriter()
                               .Add("d", every_byte)
                               .Add("n", INT64_MIN)
                               .Add("m", INT64_MAX)
                               .Add("ok", true)
                               .AddNull("address")
                               .Finish();
  ASSERT_TRUE(text.ends_with("}\n"));
  // ASCII throughout, one line: a person can read it and cut the file anywhere between lines.
  for (const char c : text.substr(0, text.size() - 1)) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(c);

  const record::ParsedLine parsed = ParseRecordLine(text.substr(0, text.size() - 1));
  ASSERT_TRUE(parsed.line) << parsed.error;
  EXPECT_EQ(parsed.line->Text("d"), every_byte);
  EXPECT_EQ(parsed.line->Integer("n"), INT64_MIN);
  EXPECT_EQ(parsed.line->Integer("m"), INT64_MAX);
  EXPECT_EQ(parsed.line->Boolean("ok"), true);
  EXPECT_TRUE(parsed.line->IsNull("address"));
  EXPECT_FALSE(parsed.line->Integer("d"));
}

TEST(RecordLine, RefusesWhatIsNoFlatObjectOfBytesAndWholeNumbers) {
  struct Row {
    const char* text;
    const char* error;
  };
  const Row rows[] = {
      {"", "a line must be one JSON object (column 1)"},
      {"[1]", "a line must be one JSON object (column 1)"},
      {"{\"a\":1", "',' or '}' expected (column 7)"},
      {"{\"a\":1}x", "text after the object (column 8)"},
      {"{\"a\":1,\"a\":2}", "member \"a\" appears twice (column 11)"},
      {"{\"a\":1,\"a\":x}", "member \"a\" appears twice (column 11)"},
      {"{\"a\":1,\"b\":2,\"a\"", "member \"a\" appears twice (column 17)"},
      {"{a:1}", "a string expected (column 2)"},
      {"{\"a\":1.5}", "a number must be whole (column 7)"},
      {"{\"a\":99999999999999999999}", "a number must be whole and fit in 64 bits (column 26)"},
      {"{\"a\":{}}", "a value must be a string, a whole number, true, false or null (column 6)"},
      {"{\"a\":\"\\u0100\"}", "a string's characters are bytes: \\u0000 to \\u00ff (column 13)"},
      {"{\"a\":\"\\u00g0\"}", "\\u needs four hex digits (column 9)"},
      {"{\"a\":\"\\q\"}", "unknown escape in a string (column 9)"},
      {"{\"a\":\"\xc3\xa9\"}", "a string holds printable ASCII only, other bytes as \\u00HH (column 8)"},
      {"{\"a\":\"open", "a string is not closed (column 11)"},
  };
  for (const Row& row : rows) {
    const record::ParsedLine parsed = ParseRecordLine(row.text);
    EXPECT_FALSE(parsed.line) << row.text;
    EXPECT_EQ(parsed.error, row.error) << row.text;
  }
}

// Parsing takes time linear in the line, however many members it has: 100,000 of them, each named
// once and found, and a name given again after them all found where it comes (looking each name
// up among the ones before it would take minutes here). A recording's line has a bounded number
// of members; a line of more is refused where it passes the bound.
TEST(RecordLine, AHundredThousandMembersParseAndARepeatedNameIsFoundWhereItComes) {
  constexpr std::size_t kMembers = 100'000;
  std::string text = "{";
  for (std::size_t i = 0; i < kMembers; ++i) {
    text += i == 0 ? "\"m" : ",\"m";
    text += std::to_string(i);
    text += "\":";
    text += std::to_string(i);
  }
  text += "}";
  const record::ParsedLine parsed = ParseRecordLine(text, kMembers);
  ASSERT_TRUE(parsed.line) << parsed.error;
  ASSERT_EQ(parsed.line->fields.size(), kMembers);
  for (const std::size_t i : {std::size_t{0}, kMembers / 2, kMembers - 1}) {
    std::string name = "m";
    name += std::to_string(i);
    EXPECT_EQ(parsed.line->fields[i].name, name);
    EXPECT_EQ(parsed.line->Integer(name), static_cast<std::int64_t>(i));
  }

  std::string repeated = text;
  repeated.back() = ',';
  repeated += "\"m4711\":0}";
  EXPECT_EQ(ParseRecordLine(repeated, kMembers + 1).error,
            "member \"m4711\" appears twice (column " + std::to_string(repeated.rfind(':') + 1) + ")");

  const std::string past_the_bound = "\"m" + std::to_string(record::kMostMembers) + "\"";
  EXPECT_EQ(ParseRecordLine(text).error,
            "more than " + std::to_string(record::kMostMembers) + " members, which no recording's line has (column " +
                std::to_string(text.find(past_the_bound) + past_the_bound.size() + 1) + ")");
}

}  // namespace
