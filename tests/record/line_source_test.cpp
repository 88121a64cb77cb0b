// A compressed recording read through every gzip member it holds: one file made of several (what
// `gzip -c a >> f` or a writer that took up a file again makes) gives the lines of them all; after
// the last member, the start of one more cut short ends the file as a crash leaves it, and
// anything else is junk, refused.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "record/line_source.h"
#include "record/recording.h"
#include "tests/support/recording_text.h"

namespace {

using Result = record::LineSource::Result;

// One gzip member of `parts`, the compressor flushed after each as the recorder flushes it; with
// `finished` false the member stops after the last flush, as a crash leaves it.
std::string Member(const std::vector<std::string>& parts, bool finished = true) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out;
  const auto put = [&](const std::string& text, int flush) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    do {
      char chunk[4096];
      stream.next_out = reinterpret_cast<Bytef*>(chunk);
      stream.avail_out = sizeof chunk;
      deflate(&stream, flush);
      out.append(chunk, sizeof chunk - stream.avail_out);
    } while (stream.avail_out == 0);
  };
  for (const std::string& part : parts) put(part, Z_SYNC_FLUSH);
  if (finished) put("", Z_FINISH);
  deflateEnd(&stream);
  return out;
}

struct Read {
  std::vector<std::string> lines;
  Result last = Result::kLine;
  std::string why;
};

Read ReadFile(const std::string& bytes) {
  const std::string path = testing::TempDir() + "/line_source_test.rec";
  EXPECT_TRUE(WriteRecordingText(path, bytes));
  std::string error;
  std::unique_ptr<record::LineSource> source = record::LineSource::OpenFile(path, error);
  Read read;
  if (source == nullptr) {
    ADD_FAILURE() << error;
    return read;
  }
  std::string line;
  while ((read.last = source->Next(line)) == Result::kLine) read.lines.push_back(line);
  read.why = source->Why();
  source.reset();  // closed before it is removed, as Windows asks
  std::remove(path.c_str());
  return read;
}

TEST(LineSource, ReadsEveryGzipMemberAndRefusesJunkAfterTheLast) {
  const std::string first = Member({"{\"a\":1}\n", "{\"a\":2}\n"});
  const std::string second = Member({"{\"b\":1}\n", "{\"b\":2}\n"});
  const std::vector<std::string> both = {"{\"a\":1}", "{\"a\":2}", "{\"b\":1}", "{\"b\":2}"};
  const std::vector<std::string> first_lines = {"{\"a\":1}", "{\"a\":2}"};
  const std::string junk_at = std::to_string(first.size());
  struct Row {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
    Result last;
    std::string why;
  };
  const Row rows[] = {
      {"one member", first, first_lines, Result::kEnd, ""},
      {"two members", first + second, both, Result::kEnd, ""},
      {"an empty member between", first + Member({}) + second, both, Result::kEnd, ""},
      {"a member and a line of junk", first + "junk\n", first_lines, Result::kBroken,
       "junk after the compressed data, which ends at byte " + junk_at},
      {"a member and zeros, as a power loss may leave", first + std::string(4096, '\0'), first_lines, Result::kBroken,
       "junk after the compressed data, which ends at byte " + junk_at},
      {"a member and the first byte of another", first + "\x1f", first_lines, Result::kEnd, ""},
      {"a member and a truncated member", first + Member({"{\"b\":1}\n", "{\"b\":2}\n"}, false), both, Result::kEnd,
       ""},
      {"a member and a member cut in its header", first + second.substr(0, 5), first_lines, Result::kEnd, ""},
      {"a member and one cut inside a line",
       first + Member({"{\"b\":1}\n{\"b\""}, false),
       {"{\"a\":1}", "{\"a\":2}", "{\"b\":1}"},
       Result::kCutShort,
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Read read = ReadFile(row.bytes);
    EXPECT_EQ(read.lines, row.lines);
    EXPECT_EQ(read.last, row.last);
    EXPECT_EQ(read.why, row.why);
  }
}

// Through the reader: a recording of two members replays whole, and junk after a whole recording's
// end line is refused at the line after it, not taken for the end of the file.
TEST(LineSource, TheReaderTakesEveryMemberAndRefusesJunkAfterTheEndLine) {
  const std::string header =
      "{\"format\":\"game-client recording\",\"version\":3,\"client\":\"0.1.0\",\"server\":\"\",\"width\":1,"
      "\"height\":1,\"scale\":\"\",\"seed\":\"1\",\"clock\":0,\"wall\":0,\"keys-path\":\"\",\"keys\":null}\n";
  const std::string lines = "{\"k\":\"clock\",\"us\":1042,\"r\":2}\n{\"k\":\"end\",\"t\":1,\"r\":3}\n";
  const std::string whole = Member({header}) + Member({lines});

  const record::ReadResult read = record::ReadRecording(whole);
  ASSERT_TRUE(read.recording) << read.error;
  EXPECT_EQ(read.recording->events.size(), 2u);
  EXPECT_FALSE(read.recording->endsEarly);

  EXPECT_EQ(record::ReadRecording(whole + "junk").error,
            "line 4: junk after the compressed data, which ends at byte " + std::to_string(whole.size()));
}

}  // namespace
