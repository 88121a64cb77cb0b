// The recording's file: what it cannot write is said once, and the game's side never waits.
#include <gtest/gtest.h>

#include <string>

#include "record/recording_file.h"

namespace {

TEST(RecordingFile, AFileThatCannotBeMadeOrWrittenSaysWhy) {
  std::string why;
  EXPECT_EQ(record::RecordingFile::Open(testing::TempDir() + "/no/such/folder/session.txt", why), nullptr);
  EXPECT_FALSE(why.empty());
#ifndef _WIN32
  // A disk that is full: the lines are taken, and closing says what went wrong.
  std::unique_ptr<record::RecordingFile> full = record::RecordingFile::Open("/dev/full", why);
  ASSERT_NE(full, nullptr);
  const std::string line = "{\"k\":\"end\",\"t\":0,\"r\":1}\n";
  full->Append(line);
  EXPECT_EQ(full->Close(), "No space left on device");
  EXPECT_EQ(full->TakeFailure(), "No space left on device");
  EXPECT_EQ(full->TakeFailure(), std::nullopt);
  // After a failure the lines go nowhere.
  full->Append("more\n");
  EXPECT_EQ(full->BytesAppended(), line.size());
#endif
}

TEST(RecordingFile, WritesEveryLineByTheEnd) {
  const std::string path = testing::TempDir() + "/recording_file_test.txt";
  std::string why;
  std::unique_ptr<record::RecordingFile> file = record::RecordingFile::Open(path, why);
  ASSERT_NE(file, nullptr) << why;
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    const std::string line = "{\"k\":\"clock\",\"t\":" + std::to_string(i) + ",\"r\":" + std::to_string(i + 1) + "}\n";
    file->Append(line);
    expected += line;
  }
  EXPECT_EQ(file->Close(), std::nullopt);
  std::FILE* written = std::fopen(path.c_str(), "rb");
  ASSERT_NE(written, nullptr);
  std::string text(expected.size() + 1, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), written));
  std::fclose(written);
  EXPECT_EQ(text, expected);
}

}  // namespace
