// The recording's file: compressed as it is written, read back whole, and whole as far as it was
// written when a crash stops it; nothing written before the client has begun, and an older file
// there left as it was until then; what it cannot write said once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "record/recording_file.h"
#include "tests/support/recording_text.h"

namespace {

TEST(RecordingFile, AFileThatCannotBeMadeOrWrittenSaysWhy) {
  std::string why;
  EXPECT_EQ(record::RecordingFile::Open(testing::TempDir() + "/no/such/folder/session.txt", why), nullptr);
  EXPECT_FALSE(why.empty());
#ifndef _WIN32
  // A disk that is full: the lines are taken, and closing says what went wrong.
  std::unique_ptr<record::RecordingFile> full = record::RecordingFile::Open("/dev/full", why);
  ASSERT_NE(full, nullptr);
  full->Begin();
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

std::string Lines(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) {
    lines += "{\"k\":\"clock\",\"t\":" + std::to_string(i) + ",\"r\":" + std::to_string(i + 1) + "}\n";
  }
  return lines;
}

std::string Bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

TEST(RecordingFile, WritesEveryLineCompressedByTheEnd) {
  const std::string path = testing::TempDir() + "/recording_file_test.rec";
  std::string why;
  std::unique_ptr<record::RecordingFile> file = record::RecordingFile::Open(path, why);
  ASSERT_NE(file, nullptr) << why;
  file->Begin();
  const std::string expected = Lines(20000);
  file->Append(expected);
  EXPECT_EQ(file->Close(), std::nullopt);
  const std::string bytes = Bytes(path);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1F) << "gzip, which zcat reads too";
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x8B);
  EXPECT_LT(bytes.size(), expected.size() / 5);
  EXPECT_EQ(RecordingText(path), expected);
}

// A crash before the end: what each write handed over reads back, the line being written cut.
TEST(RecordingFile, AFileNeverClosedHoldsWhatWasWritten) {
  const std::string path = testing::TempDir() + "/recording_file_crash.rec";
  std::string why;
  std::unique_ptr<record::RecordingFile> file = record::RecordingFile::Open(path, why);
  ASSERT_NE(file, nullptr) << why;
  file->Begin();
  const std::string first = Lines(3000);
  file->Append(first);
  // The writer flushes the compressor at least every half second; wait for it on the file.
  for (int waited = 0; waited < 200 && RecordingText(path) != first; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(RecordingText(path), first);
  // A copy of the file as a crash leaves it, and a few bytes less.
  const std::string bytes = Bytes(path);
  const std::string cut = testing::TempDir() + "/recording_file_cut.rec";
  ASSERT_TRUE(WriteRecordingText(cut, bytes.substr(0, bytes.size() - 10)));
  const std::string held = RecordingText(cut);
  EXPECT_TRUE(first.starts_with(held));
  EXPECT_GT(held.size(), first.size() / 2);
  file->Close();
}

TEST(RecordingFile, NothingIsWrittenBeforeTheClientHasBegun) {
  const std::string path = testing::TempDir() + "/recording_file_kept.txt";
  ASSERT_TRUE(WriteRecordingText(path, "an older session\n"));
  std::string why;
  {
    std::unique_ptr<record::RecordingFile> file = record::RecordingFile::Open(path, why);
    ASSERT_NE(file, nullptr) << why;
    file->Append(Lines(10));
    EXPECT_EQ(file->Close(), std::nullopt);
  }
  EXPECT_EQ(Bytes(path), "an older session\n");
  const std::string never = testing::TempDir() + "/recording_file_never.txt";
  std::remove(never.c_str());
  EXPECT_NE(record::RecordingFile::Open(never, why), nullptr);
  EXPECT_FALSE(std::ifstream(never).good()) << "no file made for a session that never began";
}

}  // namespace
