// The recording's file: compressed as it is written, read back whole, and whole as far as it was
// written when a crash stops it; nothing written before the client has begun, and an older file
// there left as it was until then; what it cannot write said once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "record/recording_file.h"
#include "tests/support/recording_text.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

TEST(RecordingFile, AFileThatCannotBeMadeOrWrittenSaysWhy) {
  std::string why;
  EXPECT_EQ(record::RecordingFile::Open(testing::TempDir() + "/no/such/folder/session.txt", why), nullptr);
  EXPECT_FALSE(why.empty());
#ifndef _WIN32
  // A disk that fills up once the game has begun: the file was fine when it was looked at, and
  // then takes nothing more. The lines are taken, and closing says what went wrong.
  const std::string path = testing::TempDir() + "/recording_file_full.rec";
  std::remove(path.c_str());
  std::unique_ptr<record::RecordingFile> full = record::RecordingFile::Open(path, why);
  ASSERT_NE(full, nullptr) << why;
  ASSERT_EQ(symlink("/dev/full", path.c_str()), 0);
  full->Begin();
  const std::string line = "{\"k\":\"end\",\"t\":0,\"r\":1}\n";
  full->Append(line);
  EXPECT_EQ(full->Close(), "no space left on the disk");
  EXPECT_EQ(full->TakeFailure(), "no space left on the disk");
  EXPECT_EQ(full->TakeFailure(), std::nullopt);
  // After a failure the lines go nowhere.
  full->Append("more\n");
  EXPECT_EQ(full->BytesAppended(), line.size());
  std::remove(path.c_str());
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

#ifndef _WIN32
// Only a regular file or a new one takes a recording. Anything else is refused at once, before
// the game starts, with nothing opened: a pipe opened to look at it would wait for a writer, and
// one opened to write to it for a reader, with no window on the screen.
TEST(RecordingFile, WhatIsNoRegularFileIsRefusedAtOnceWithoutOpeningIt) {
  const std::string folder = testing::TempDir() + "/recording_file_kinds";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string pipe = folder + "/pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string existing = folder + "/existing.rec";
  ASSERT_TRUE(WriteRecordingText(existing, "an older session\n"));
  const struct {
    std::string path;
    std::optional<std::string> refusal;  // none: taken
  } rows[] = {
      {pipe, "it is a pipe, not a file"},          {folder, "it is a folder"},
      {"/dev/null", "it is a device, not a file"}, {existing, std::nullopt},
      {folder + "/new.rec", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    std::future<std::optional<std::string>> opened = std::async(std::launch::async, [&row] {
      std::string why;
      return record::RecordingFile::Open(row.path, why) == nullptr ? std::optional(why) : std::nullopt;
    });
    if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // Held by the pipe: both of its ends opened here, so that the test fails instead of hanging.
      const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
      const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
      opened.wait();
      close(reader);
      close(writer);
      ADD_FAILURE() << "Open waited on the file";
      continue;
    }
    EXPECT_EQ(opened.get(), row.refusal);
  }
  EXPECT_EQ(Bytes(existing), "an older session\n") << "an existing file is left as it was";
  EXPECT_FALSE(std::filesystem::exists(folder + "/new.rec")) << "no file made for a session that has not begun";
  std::filesystem::remove_all(folder);
}
#endif

}  // namespace
