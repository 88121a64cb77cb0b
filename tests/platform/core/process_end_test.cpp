// Ending the process at once: the work set for it runs first, once, even when it meets an end of
// its own; then the process ends with the code given, with what its streams held written out.
#include "platform/core/process_end.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void Append(const std::string& path, const char* text) {
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (file == nullptr) return;
  std::fputs(text, file);
  std::fclose(file);
}

TEST(ProcessEndDeathTest, TheWorkSetRunsOnceFirstAndTheProcessEndsWithItsCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string path = testing::TempDir() + "/process_end_work.txt";
  const struct {
    const char* what;
    bool set;
    bool takenBack;
    bool endsItself;
    int code;
    const char* done;
  } cases[] = {
      {"no work", false, false, false, 0, ""},
      {"work", true, false, false, 3, "work "},
      {"work taken back", true, true, false, 0, ""},
      // An end met on the way ends the process there; the work runs no second time.
      {"work that ends the process itself", true, false, true, 4, "work "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(path.c_str());
    EXPECT_EXIT(
        {
          if (c.set) {
            platform::SetBeforeProcessEnds([&] {
              Append(path, "work ");
              if (c.endsItself) platform::EndProcessAtOnce(c.code);
            });
          }
          if (c.takenBack) platform::SetBeforeProcessEnds(nullptr);
          platform::EndProcessAtOnce(c.endsItself ? 1 : c.code);
        },
        ::testing::ExitedWithCode(c.code), "");
    EXPECT_EQ(Text(path), c.done);
  }
}

TEST(ProcessEndDeathTest, WhatTheStreamsHoldIsWrittenOut) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string path = testing::TempDir() + "/process_end_stream.txt";
  std::remove(path.c_str());
  EXPECT_EXIT(
      {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fputs("a line the process wrote and never flushed\n", file);
        platform::EndProcessAtOnce(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(Text(path), "a line the process wrote and never flushed\n");
}

}  // namespace
