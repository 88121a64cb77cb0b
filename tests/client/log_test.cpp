/*
 * Checks when logged lines reach standard output and the sink, with a pipe standing in for
 * standard output. Outside a batch a line can be read from the pipe at once. Inside nested batches
 * nothing comes out until the outermost one ends, while the sink gets its lines without delay.
 */
#include "client/log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Standard output on a pipe for the test's life, read without waiting.
class StandardOutputOnAPipe {
 public:
  StandardOutputOnAPipe() {
    // Text still buffered from earlier output would otherwise end up in the pipe.
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    EXPECT_EQ(pipe(ends_), 0);
    // Without this, reading an empty pipe would block the test instead of giving an empty string.
    fcntl(ends_[0], F_SETFL, O_NONBLOCK);
    dup2(ends_[1], STDOUT_FILENO);
  }
  ~StandardOutputOnAPipe() {
    // Flushed before the old descriptor is put back, so that leftover test output does not reach
    // the real standard output.
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    close(ends_[0]);
    close(ends_[1]);
  }
  // What has reached the pipe so far.
  std::string Written() {
    char buffer[4096];
    const ssize_t got = read(ends_[0], buffer, sizeof buffer);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
  }

 private:
  int saved_ = -1;
  int ends_[2] = {-1, -1};
};

TEST(Log, EachLineIsOutAtOnceOutsideABatchAndAtTheOutermostBatchsEndInsideOne) {
  StandardOutputOnAPipe out;
  std::string sunk;
  client::Log log([&](std::string_view line) { sunk += std::string(line) + "|"; });

  log.Line(u"alone");
  EXPECT_EQ(out.Written(), "alone\r\n");
  {
    const client::Log::Batch outer(log);
    log.Line(u"first");
    {
      const client::Log::Batch inner(log);
      log.Line(u"caf\u00e9");
    }
    EXPECT_EQ(out.Written(), "") << "an inner batch's end flushes nothing";
    log.Line(u"last");
  }
  EXPECT_EQ(out.Written(), "first\r\ncaf\xe9\r\nlast\r\n");
  EXPECT_EQ(sunk, "alone|first|caf\xe9|last|") << "the sink gets each line as it is logged";
}

}  // namespace
