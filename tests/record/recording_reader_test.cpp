// Reading a whole recording: what it gives the replay, and each kind of file it refuses, with
// the line that is wrong.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "record/record_line.h"
#include "record/recording.h"
#include "tests/support/ip_address_printer.h"

namespace {

// The header of a recording of format `version`; from version 2 on, with no key settings file.
std::string Header(int version) {
  return "{\"format\":\"game-client recording\",\"version\":" + std::to_string(version) +
         ",\"client\":\"0.1.0\",\"server\":\"127.0.0.1:8080\",\"width\":635,\"height\":299,\"scale\":\"\","
         "\"seed\":\"18446744073709551615\",\"clock\":5000000,\"wall\":1" +
         (version >= 2 ? ",\"keys-path\":\"\",\"keys\":null}\n" : "}\n");
}
// Being of version 1, this header puts the lines after it under that version's rules: a look-up
// needs "address" here, while one after Header(2) needs "addresses".
const std::string kHeader = Header(1);
// Time and clock reads may not go back, so the lines put before this one must stay within t 9 and
// r 5, unless the test expects a refusal at an earlier line.
const std::string kEnd = "{\"k\":\"end\",\"t\":9,\"r\":5}\n";

// The texts must be ones that parse, as each result is dereferenced without a look.
std::vector<platform::IpAddress> Addresses(std::vector<const char*> texts) {
  std::vector<platform::IpAddress> addresses;
  for (const char* text : texts) addresses.push_back(*platform::IpAddress::FromText(text));
  return addresses;
}

TEST(RecordingReader, GivesTheHeaderAndEveryEventInOrder) {
  // The peek line's "n" is 5 because "keep" is 2 and "d" decodes to 3 bytes: the doubled
  // backslashes leave JSON escapes in the text, which the reader turns into a carriage return and
  // a newline. The text has an end line of its own, since kEnd's r 5 would go back from the r 9
  // before it.
  const std::string text = kHeader +
                           "{\"k\":\"clock\",\"us\":0,\"r\":1}\n"
                           "{\"k\":\"lookup\",\"t\":0,\"r\":2,\"address\":\"127.0.0.1\"}\n"
                           "{\"k\":\"peek\",\"t\":3,\"n\":5,\"keep\":2,\"d\":\"a\\r\\n\"}\n"
                           "{\"k\":\"key-down\",\"t\":3,\"r\":9,\"w\":2,\"key\":87}\n"
                           "{\"k\":\"resize\",\"t\":4,\"r\":9,\"w\":2,\"width\":800,\"height\":600}\n"
                           "{\"k\":\"end\",\"t\":4,\"r\":12}\n";
  const record::ReadResult read = record::ReadRecording(text);
  ASSERT_TRUE(read.recording) << read.error;
  const record::Recording& recording = *read.recording;
  // The largest unsigned 64-bit value, which a reader that went through a signed integer or a
  // double could not give back exactly.
  EXPECT_EQ(recording.header.seed, 18446744073709551615ULL);
  EXPECT_EQ(recording.header.server, "127.0.0.1:8080");
  // The end line counts as an event too: five lines of the session and the end make 6.
  ASSERT_EQ(recording.events.size(), 6u);
  EXPECT_EQ(recording.events[1].addresses, Addresses({"127.0.0.1"}));
  EXPECT_EQ(recording.events[2].bytes, "a\r\n");
  EXPECT_EQ(recording.events[2].keep, 2);
  EXPECT_EQ(recording.events[3].input.kind, platform::WindowInput::Kind::kKeyDown);
  // An input's numbers land in shared fields by kind: a key's code in `a`, and a resize's height
  // in `b`.
  EXPECT_EQ(recording.events[3].input.a, 87);
  EXPECT_EQ(recording.events[4].input.b, 600);
  EXPECT_EQ(recording.events[5].line, 7);
}

// Version 1 answered a look-up with one IPv4 address or null; version 2 with a list, and says
// where each connect went and how each connect of a race was doing when looked at.
TEST(RecordingReader, ReadsTheLookUpsOfBothVersionsAndARacesLines) {
  using Progress = platform::SocketCalls::ConnectProgress;
  // A version 1 null and a version 2 empty string both come out as an empty list, so the replay
  // need not know which version said that nothing was found. The last row also fixes that the list
  // keeps the order of the text, IPv4 and IPv6 mixed.
  const struct {
    const char* name;
    std::string text;
    std::vector<platform::IpAddress> addresses;
  } lookups[] = {
      {"version 1, null", kHeader + "{\"k\":\"lookup\",\"t\":0,\"r\":2,\"address\":null}\n", {}},
      {"version 2, none", Header(2) + "{\"k\":\"lookup\",\"t\":0,\"r\":2,\"addresses\":\"\"}\n", {}},
      {"version 2, two", Header(2) + "{\"k\":\"lookup\",\"t\":0,\"r\":2,\"addresses\":\"127.0.0.1 ::1\"}\n",
       Addresses({"127.0.0.1", "::1"})},
  };
  for (const auto& lookup : lookups) {
    const record::ReadResult read = record::ReadRecording(lookup.text + kEnd);
    ASSERT_TRUE(read.recording) << lookup.name << ": " << read.error;
    EXPECT_EQ(read.recording->events[0].addresses, lookup.addresses) << lookup.name;
  }

  // An error number goes with the failed state; the pending and up lines are read without one. The
  // connect line carries its own "e" next to the address it went to.
  const std::string race = Header(2) +
                           "{\"k\":\"connect\",\"t\":1,\"to\":\"[::1]:8080\",\"e\":10035}\n"
                           "{\"k\":\"progress\",\"t\":1,\"s\":7,\"state\":\"pending\"}\n"
                           "{\"k\":\"progress\",\"t\":2,\"s\":7,\"state\":\"failed\",\"e\":10061}\n"
                           "{\"k\":\"progress\",\"t\":3,\"s\":8,\"state\":\"up\"}\n" +
                           kEnd;
  const record::ReadResult read = record::ReadRecording(race);
  ASSERT_TRUE(read.recording) << read.error;
  const std::vector<record::Event>& events = read.recording->events;
  // The target stays text, brackets and port included, unlike a look-up's addresses, which are
  // parsed and may not have brackets.
  EXPECT_EQ(events[0].to, "[::1]:8080");
  EXPECT_EQ(events[0].error, 10035);
  EXPECT_EQ(events[1].progress, Progress::kPending);
  EXPECT_EQ(events[2].progress, Progress::kFailed);
  EXPECT_EQ(events[2].error, 10061);
  EXPECT_EQ(events[3].progress, Progress::kUp);
  // The number a progress line gives as "s" is found in the event's `value`.
  EXPECT_EQ(events[3].value, 8);
}

// A file the session never finished (a crash, a kill, a power loss) holds it up to its last whole
// line: no refusal, and the reader says where it ends.
TEST(RecordingReader, AFileWithoutItsEndLineEndsEarlyAfterItsLastWholeLine) {
  // Left without its newline, so that a row can end it or cut it: the first 9 characters, up to
  // "clo", make a line that is not whole.
  const std::string clock = "{\"k\":\"clock\",\"us\":0,\"r\":1}";
  const struct {
    const char* what;
    std::string text;
    std::size_t events;
    int lastLine;
  } rows[] = {
      {"the header alone", kHeader, 0, 1},
      {"a line cut in two", kHeader + clock + "\n" + clock.substr(0, 9), 1, 2},
      {"whole lines, no end line", kHeader + clock + "\n", 1, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const record::ReadResult read = record::ReadRecording(row.text);
    ASSERT_TRUE(read.recording) << read.error;
    EXPECT_TRUE(read.recording->endsEarly);
    EXPECT_EQ(read.recording->events.size(), row.events);
    EXPECT_EQ(read.recording->lastLine, row.lastLine);
  }
  // The counterpart of the last row: the same lines with the end line after them are no longer an
  // early end.
  const record::ReadResult whole = record::ReadRecording(kHeader + clock + "\n" + kEnd);
  ASSERT_TRUE(whole.recording);
  EXPECT_FALSE(whole.recording->endsEarly);
}

// Version 3's header may say where the window opened, both corners or neither (the layout's
// place, as the headers before them had), and the console line its start said.
TEST(RecordingReader, AVersion3HeaderHasTheWindowsPlaceOrNone) {
  const std::string v3 = Header(3);
  // Builds a version 3 recording with `fields` put in right after the server's value. They must
  // begin with a comma and not end with one, as the comma before "width" follows them.
  const auto with = [&v3](const std::string& fields) {
    std::string text = v3;
    text.insert(text.find(",\"width\""), fields);
    return text + kEnd;
  };
  struct Row {
    std::string text;
    std::optional<std::int64_t> left, top;
    std::optional<std::string> note;
    // Empty for a header that must be read; otherwise the whole refusal, and the optionals of that
    // row are not looked at.
    std::string error;
  };
  // Negative corners are valid, as -40 shows. With one corner given, the refusal names the other,
  // the missing one.
  const Row rows[] = {
      {v3 + kEnd, std::nullopt, std::nullopt, std::nullopt, ""},
      {with(",\"left\":-40,\"top\":25"), -40, 25, std::nullopt, ""},
      {with(",\"window-note\":\"window.conf: line 2: ?\""), std::nullopt, std::nullopt, "window.conf: line 2: ?", ""},
      {with(",\"left\":10"), std::nullopt, std::nullopt, std::nullopt, "line 1: \"top\" must be a whole number"},
      {with(",\"top\":10"), std::nullopt, std::nullopt, std::nullopt, "line 1: \"left\" must be a whole number"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const record::ReadResult read = record::ReadRecording(row.text);
    // A refused row has no recording to dereference, so it must leave the loop here.
    if (!row.error.empty()) {
      EXPECT_EQ(read.error, row.error);
      continue;
    }
    ASSERT_TRUE(read.recording) << read.error;
    // Optionals are compared as they are, so a missing corner read as 0 would fail.
    EXPECT_EQ(read.recording->header.left, row.left);
    EXPECT_EQ(read.recording->header.top, row.top);
    EXPECT_EQ(read.recording->header.windowNote, row.note);
  }
}

TEST(RecordingReader, RefusesWithTheLineThatIsWrong) {
  const std::string& end = kEnd;
  struct Row {
    std::string text;
    std::string error;
  };
  const Row rows[] = {
      {"", "line 1: empty, not a game-client recording"},
      {"hello\n", "line 1: a line must be one JSON object (column 1)"},
      {"{\"format\":\"other\"}\n", "line 1: not a game-client recording (its first line must name the format)"},
      {"{\"format\":\"game-client recording\",\"version\":" + std::to_string(record::kFormatVersion + 1) + "}\n",
       "line 1: made by a newer client (format version " + std::to_string(record::kFormatVersion + 1) +
           ", this client reads " + std::to_string(record::kFormatVersion) + ")"},
      {kHeader + "{\"k\":\"teleport\",\"t\":0}\n" + end, "line 2: unknown kind of event \"teleport\""},
      {kHeader + "{\"k\":\"send\",\"t\":0}\n" + end, "line 2: \"n\" must be a whole number"},
      {kHeader + "{\"k\":\"key-down\",\"t\":0,\"r\":1,\"w\":2,\"key\":70000}\n" + end,
       "line 2: \"key\" is out of range (0 to 65535)"},
      {kHeader + "{\"k\":\"peek\",\"t\":0,\"n\":4,\"keep\":0,\"d\":\"abc\"}\n" + end,
       "line 2: \"keep\" and the bytes of \"d\" must add up to \"n\""},
      {kHeader + "{\"k\":\"lookup\",\"t\":0,\"r\":1,\"address\":\"1.2.3\"}\n" + end,
       "line 2: \"address\" must be a dotted IPv4 address or null"},
      {kHeader + "{\"k\":\"lookup\",\"t\":0,\"r\":1,\"address\":\"::1\"}\n" + end,
       "line 2: \"address\" must be a dotted IPv4 address or null"},
      {Header(2) + "{\"k\":\"lookup\",\"t\":0,\"r\":1,\"address\":\"127.0.0.1\"}\n" + end,
       "line 2: \"addresses\" must be a string"},
      {Header(2) + "{\"k\":\"lookup\",\"t\":0,\"r\":1,\"addresses\":\"127.0.0.1  ::1\"}\n" + end,
       "line 2: \"addresses\" must be IP addresses separated by single spaces"},
      {Header(2) + "{\"k\":\"lookup\",\"t\":0,\"r\":1,\"addresses\":\"::1 \"}\n" + end,
       "line 2: \"addresses\" must be IP addresses separated by single spaces"},
      {Header(2) + "{\"k\":\"lookup\",\"t\":0,\"r\":1,\"addresses\":\"[::1]\"}\n" + end,
       "line 2: \"addresses\" must be IP addresses separated by single spaces"},
      {Header(2) + "{\"k\":\"progress\",\"t\":0,\"s\":3,\"state\":\"maybe\"}\n" + end,
       "line 2: \"state\" must be \"pending\", \"up\" or \"failed\""},
      {Header(2) + "{\"k\":\"progress\",\"t\":0,\"s\":3,\"state\":\"failed\"}\n" + end,
       "line 2: \"e\" must be a whole number"},
      {Header(2) + "{\"k\":\"progress\",\"t\":0,\"state\":\"up\"}\n" + end, "line 2: \"s\" must be a whole number"},
      {kHeader + "{\"k\":\"wall\",\"t\":5,\"us\":1}\n{\"k\":\"wall\",\"t\":4,\"us\":1}\n" + end,
       "line 3: time goes back (t 4)"},
      {kHeader + "{\"k\":\"clock\",\"us\":0,\"r\":3}\n{\"k\":\"clock\",\"us\":1042,\"r\":2}\n" + end,
       "line 3: clock reads go back (r 2)"},
      {kHeader + "{\"k\":\"frame\",\"t\":0,\"n\":60,\"digest\":\"xyz\",\"title\":\"\",\"log\":\"0000000000000000\"}\n" +
           end,
       "line 2: \"digest\" and \"log\" must be 16 hex digits"},
      {kHeader + end + end, "line 3: events after the end line"},
      // What no session can hold: a replay of it would spin for hours or overflow its clock.
      {kHeader + "{\"k\":\"end\",\"t\":9,\"r\":1000000000000}\n",
       "line 2: \"r\" claims more clock reads (1000000000000) than a session makes in the lines before it"},
      {kHeader + "{\"k\":\"clock\",\"us\":0,\"r\":100000}\n{\"k\":\"clock\",\"us\":1042,\"r\":200001}\n" + end,
       "line 3: \"r\" claims more clock reads (200001) than a session makes in the lines before it"},
      {"{\"format\":\"game-client recording\",\"version\":1,\"client\":\"\",\"server\":\"\",\"width\":1,"
       "\"height\":1,\"scale\":\"\",\"seed\":\"1\",\"clock\":4611686018427387000,\"wall\":1}\n" +
           end,
       "line 1: \"clock\" is out of range (-4503599627370496 to 4503599627370496)"},
      {Header(2) + "{\"k\":\"activate\",\"t\":0,\"r\":1,\"w\":2}\n" + end, "line 2: \"w\" must be a string"},
      {Header(2) + "{\"k\":\"activate\",\"t\":0,\"r\":1,\"w\":\"menu\"}\n" + end,
       "line 2: \"w\" must name a window: \"game\", \"console\", \"error-box\" or \"update-notice\""},
      {kHeader + "{\"k\":\"peek\",\"t\":0,\"n\":1,\"keep\":0,\"d\":\"" + std::string(2 * 1024 * 1024, 'a') + "\"}\n" +
           end,
       "line 2: a line longer than 1024 KiB, which no recording holds"},
      // One byte over, its end read with the rest of it.
      {kHeader + "{\"k\":\"wall\",\"t\":0,\"us\":1,\"x\":\"" + std::string(1024 * 1024 - 31, 'a') + "\"}\n" + end,
       "line 2: a line longer than 1024 KiB, which no recording holds"},
  };
  for (const Row& row : rows) {
    const record::ReadResult read = record::ReadRecording(row.text);
    // A refusal gives no part of a recording, even if the lines before the wrong one were good.
    // The row is named by its error, as some texts run to a megabyte and more.
    EXPECT_FALSE(read.recording) << row.error;
    EXPECT_EQ(read.error, row.error);
  }
}

// A line of more members than any recording's line has is refused where it passes the bound, before
// its members are all taken in.
TEST(RecordingReader, RefusesALineOfMoreMembersThanAnyRecordingsLineHas) {
  // Three members to start with, so the loop's names begin at 3 and each "m" number equals the
  // count of members before it.
  std::string line = "{\"k\":\"clock\",\"us\":0,\"r\":1";
  for (std::size_t i = 3; i < 1000; ++i) line += ",\"m" + std::to_string(i) + "\":0";
  line += "}\n";
  // The first member too many, as exactly kMostMembers come before it. The bound must lie from 3
  // to 999 for the line to hold it. The quotes keep the search from matching a longer number that
  // starts with the same digits.
  const std::string past_the_bound = "\"m" + std::to_string(record::kMostMembers) + "\"";
  const record::ReadResult read = record::ReadRecording(kHeader + line + kEnd);
  // The column counts from 1 within the line and is the one just after the member's name, so the
  // refusal comes before its value is read. Were the bound 5, "m5" would start at offset 40 and be
  // 4 long with its quotes, giving column 45.
  EXPECT_EQ(read.error, "line 2: more than " + std::to_string(record::kMostMembers) +
                            " members, which no recording's line has (column " +
                            std::to_string(line.find(past_the_bound) + past_the_bound.size() + 1) + ")");
}

}  // namespace
