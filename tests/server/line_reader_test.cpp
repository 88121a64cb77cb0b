/*
 * Feeds a LineReader the chunks a socket might deliver and checks which lines come out and whether
 * the length limit was hit. The tables pair chunks with expected results, and Read plays each one
 * through a fresh reader, taking out finished lines after every chunk as a connection would. The
 * limit tests use a small limit, so that one byte decides the outcome.
 */
#include "server/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace server {
namespace {

struct Reading {
  std::vector<std::string> lines;
  bool tooLong = false;
};

// Each view is copied into a string before the next Append, so the result does not depend on how
// long the reader's views stay valid. TooLong is asked once, after the last chunk.
Reading Read(const std::vector<std::string>& chunks, std::size_t max_line_bytes = 64) {
  LineReader reader(max_line_bytes);
  Reading reading;
  for (const std::string& chunk : chunks) {
    reader.Append(chunk);
    while (std::optional<std::string_view> line = reader.NextLine()) {
      reading.lines.emplace_back(*line);
    }
  }
  reading.tooLong = reader.TooLong();
  return reading;
}

struct SplitCase {
  const char* what;
  std::vector<std::string> chunks;
  std::vector<std::string> lines;
};

TEST(LineReaderTest, CutsTheStreamIntoLinesHoweverItWasSplit) {
  // The NUL case gives its lengths, 5 and 3, because a string built from a plain literal would end
  // at the first NUL.
  const SplitCase cases[] = {
      {"one line", {"abc\r\n"}, {"abc"}},
      {"two lines in one read", {"a\r\nb\r\n"}, {"a", "b"}},
      {"CR and LF in different reads", {"abc\r", "\ndef\r\n"}, {"abc", "def"}},
      {"a byte at a time", {"a", "b", "\r", "\n", "c", "\r", "\n"}, {"ab", "c"}},
      {"a lone LF ends a line", {"a\nb\r\n"}, {"a", "b"}},
      {"a lone CR is an ordinary byte", {"a\rb\r\n"}, {"a\rb"}},
      {"an empty line", {"\r\n"}, {""}},
      {"an unfinished line waits", {"abc\r\nde"}, {"abc"}},
      {"NUL bytes stay in the line", {std::string("a\0b\r\n", 5)}, {std::string("a\0b", 3)}},
  };
  for (const SplitCase& test : cases) {
    Reading reading = Read(test.chunks);
    EXPECT_EQ(reading.lines, test.lines) << test.what;
    EXPECT_FALSE(reading.tooLong) << test.what;
  }
}

struct LimitCase {
  const char* what;
  std::vector<std::string> chunks;
  bool tooLong;
};

// The terminator does not count towards the limit: with a limit of 8, eight bytes plus CR LF pass,
// while nine bytes fail even before any line end arrives.
TEST(LineReaderTest, RefusesLinesOverTheLimit) {
  const std::string at_limit(8, 'x');
  const std::string over_limit(9, 'x');
  const LimitCase cases[] = {
      {"a complete line at the limit", {at_limit + "\r\n"}, false},
      {"an unfinished line at the limit", {at_limit}, false},
      {"at the limit with its CR waiting for the LF", {at_limit + "\r"}, false},
      {"a complete line over the limit", {over_limit + "\r\n"}, true},
      {"an unfinished line over the limit", {over_limit}, true},
      {"growing over the limit across reads", {"xxxx", "xxxx", "x"}, true},
      {"after good lines", {"ok\r\n" + over_limit}, true},
  };
  for (const LimitCase& test : cases) {
    EXPECT_EQ(Read(test.chunks, 8).tooLong, test.tooLong) << test.what;
  }
}

TEST(LineReaderTest, GivesNoMoreLinesOnceALineWasTooLong) {
  // "later" is well within the limit, so only the refusal of the line before it can keep it out.
  Reading reading = Read({std::string(9, 'x') + "\r\nlater\r\n"}, 8);
  EXPECT_TRUE(reading.tooLong);
  EXPECT_TRUE(reading.lines.empty());
}

}  // namespace
}  // namespace server
