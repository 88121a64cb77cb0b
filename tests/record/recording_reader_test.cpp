// Reading a whole recording: what it gives the replay, and each kind of file it refuses, with
// the line that is wrong.
#include <gtest/gtest.h>

#include <string>

#include "record/recording.h"

namespace {

const std::string kHeader =
    "{\"format\":\"game-client recording\",\"version\":1,\"client\":\"0.1.0\",\"server\":\"127.0.0.1:8080\","
    "\"width\":635,\"height\":299,\"scale\":\"\",\"seed\":\"18446744073709551615\",\"clock\":5000000,\"wall\":1}\n";

TEST(RecordingReader, GivesTheHeaderAndEveryEventInOrder) {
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
  EXPECT_EQ(recording.header.seed, 18446744073709551615ULL);
  EXPECT_EQ(recording.header.server, "127.0.0.1:8080");
  ASSERT_EQ(recording.events.size(), 6u);
  EXPECT_EQ(recording.events[1].address, 0x0100007Fu);  // network byte order
  EXPECT_EQ(recording.events[2].bytes, "a\r\n");
  EXPECT_EQ(recording.events[2].keep, 2);
  EXPECT_EQ(recording.events[3].input.kind, platform::WindowInput::Kind::kKeyDown);
  EXPECT_EQ(recording.events[3].input.a, 87);
  EXPECT_EQ(recording.events[4].input.b, 600);
  EXPECT_EQ(recording.events[5].line, 7);
}

TEST(RecordingReader, RefusesWithTheLineThatIsWrong) {
  const std::string end = "{\"k\":\"end\",\"t\":9,\"r\":5}\n";
  struct Row {
    std::string text;
    std::string error;
  };
  const Row rows[] = {
      {"", "line 1: empty, not a game-client recording"},
      {"hello\n", "line 1: a line must be one JSON object (column 1)"},
      {"{\"format\":\"other\"}\n", "line 1: not a game-client recording (its first line must name the format)"},
      {"{\"format\":\"game-client recording\",\"version\":3}\n",
       "line 1: made by a newer client (format version 3, this client reads 2)"},
      {kHeader, "line 1: cut short (the recording has no end line after it)"},
      {kHeader + "{\"k\":\"clock\",\"us\":0,\"r\":1}", "line 2: cut short (the last line has no line end)"},
      {kHeader + "{\"k\":\"clock\",\"us\":0,\"r\":1}\n", "line 2: cut short (the recording has no end line after it)"},
      {kHeader + "{\"k\":\"teleport\",\"t\":0}\n" + end, "line 2: unknown kind of event \"teleport\""},
      {kHeader + "{\"k\":\"send\",\"t\":0}\n" + end, "line 2: \"n\" must be a whole number"},
      {kHeader + "{\"k\":\"key-down\",\"t\":0,\"r\":1,\"w\":2,\"key\":70000}\n" + end,
       "line 2: \"key\" is out of range (0 to 65535)"},
      {kHeader + "{\"k\":\"peek\",\"t\":0,\"n\":4,\"keep\":0,\"d\":\"abc\"}\n" + end,
       "line 2: \"keep\" and the bytes of \"d\" must add up to \"n\""},
      {kHeader + "{\"k\":\"lookup\",\"t\":0,\"r\":1,\"address\":\"1.2.3\"}\n" + end,
       "line 2: \"address\" must be a dotted IPv4 address or null"},
      {kHeader + "{\"k\":\"wall\",\"t\":5,\"us\":1}\n{\"k\":\"wall\",\"t\":4,\"us\":1}\n" + end,
       "line 3: time goes back (t 4)"},
      {kHeader + "{\"k\":\"clock\",\"us\":0,\"r\":3}\n{\"k\":\"clock\",\"us\":1042,\"r\":2}\n" + end,
       "line 3: clock reads go back (r 2)"},
      {kHeader + "{\"k\":\"frame\",\"t\":0,\"n\":60,\"digest\":\"xyz\",\"title\":\"\",\"log\":\"0000000000000000\"}\n" +
           end,
       "line 2: \"digest\" and \"log\" must be 16 hex digits"},
      {kHeader + end + end, "line 3: events after the end line"},
  };
  for (const Row& row : rows) {
    const record::ReadResult read = record::ReadRecording(row.text);
    EXPECT_FALSE(read.recording) << row.error;
    EXPECT_EQ(read.error, row.error);
  }
}

}  // namespace
