// Screenshots saved in a folder and read back with the system's own decoder, on both systems:
// the file holds the canvas pixel for pixel, is named by the local time with a suffix for a
// second that has one already, and a folder that cannot be written is an answer, not a crash.
#include "app/screenshot_files.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/canvas/canvas.h"
#include "tests/support/png_reader.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#endif

namespace app {
namespace {

namespace fs = std::filesystem;

// 2026-12-18 13:03:27.5 UTC.
constexpr std::int64_t kTakenAt = 1'797'599'007'500'000;

std::tm LocalTimeOf(std::int64_t micros) {
  const std::time_t seconds = static_cast<std::time_t>(micros / 1'000'000);
  return *std::localtime(&seconds);
}

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder name outside ASCII: Windows writes there only through the wide-character calls.
    // One a test, as ctest runs them side by side.
    root_ = fs::temp_directory_path() / fs::path(u8"screenshot-test-\u00E9\u20AC-") /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root_);
    fs::create_directories(root_);
    // Every channel of every pixel differs from its neighbours', and the width is odd.
    for (int y = 0; y < canvas_.Height(); ++y) {
      for (int x = 0; x < canvas_.Width(); ++x) {
        canvas_.Pixels()[y * canvas_.Width() + x] =
            static_cast<std::uint32_t>(((x * 7) & 0xFF) << 16 | ((y * 13) & 0xFF) << 8 | ((x + y * 3) & 0xFF));
      }
    }
  }
  void TearDown() override {
#ifndef _WIN32
    chmod(root_.c_str(), 0700);
#endif
    fs::remove_all(root_);
  }

  fs::path root_;
  platform::Canvas canvas_{301, 97};
};

TEST(ScreenshotFileName, IsTheDateAndTimeWithASuffixFromTheSecond) {
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mon = 11;
  time.tm_mday = 18;
  time.tm_hour = 14;
  time.tm_min = 3;
  time.tm_sec = 7;
  EXPECT_EQ(ScreenshotFileName(time, 1), "game-client-2026-12-18-14-03-07.png");
  EXPECT_EQ(ScreenshotFileName(time, 2), "game-client-2026-12-18-14-03-07-2.png");
  EXPECT_EQ(ScreenshotFileName(time, 12), "game-client-2026-12-18-14-03-07-12.png");
}

TEST_F(ScreenshotTest, TheFileReadBackIsTheCanvasPixelForPixel) {
  PictureFolder folder(root_ / "Pictures");
  const platform::SavedPicture saved = folder.SaveScreenshot(kTakenAt, canvas_);
  ASSERT_FALSE(saved.error) << *saved.error;
  const fs::path expected = root_ / "Pictures" / ScreenshotFileName(LocalTimeOf(kTakenAt), 1);
  EXPECT_EQ(saved.path, Utf8(expected)) << "the full path, in a folder made for it";
  const std::optional<PngPicture> picture = ReadPngFile(expected);
  ASSERT_TRUE(picture.has_value());
  ASSERT_EQ(picture->width, canvas_.Width());
  ASSERT_EQ(picture->height, canvas_.Height());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < picture->pixels.size(); ++i) differing += picture->pixels[i] != canvas_.Pixels()[i];
  EXPECT_EQ(differing, 0u);
}

TEST_F(ScreenshotTest, ASecondWithAPictureAlreadyGivesTheNextASuffix) {
  PictureFolder folder(root_);
  const std::tm local = LocalTimeOf(kTakenAt);
  // Another program's file of the first name counts as taken too.
  std::ofstream(root_ / ScreenshotFileName(local, 1)) << "not ours";
  const std::string second = folder.SaveScreenshot(kTakenAt, canvas_).path;
  const std::string third = folder.SaveScreenshot(kTakenAt + 400'000, canvas_).path;
  EXPECT_EQ(second, Utf8(root_ / ScreenshotFileName(local, 2)));
  EXPECT_EQ(third, Utf8(root_ / ScreenshotFileName(local, 3)));
  std::ifstream first(root_ / ScreenshotFileName(local, 1));
  std::string text;
  std::getline(first, text);
  EXPECT_EQ(text, "not ours") << "no file is written over";
  EXPECT_TRUE(ReadPngFile(root_ / ScreenshotFileName(local, 3)).has_value());
}

TEST_F(ScreenshotTest, AFolderThatCannotBeWrittenIsAnAnswer) {
  // A file where the folder should be: neither it nor anything inside can be made.
  std::ofstream(root_ / "Pictures") << "a file";
  PictureFolder blocked(root_ / "Pictures");
  platform::SavedPicture saved = blocked.SaveScreenshot(kTakenAt, canvas_);
  ASSERT_TRUE(saved.error.has_value());
  EXPECT_EQ(saved.path, Utf8(root_ / "Pictures"));
  EXPECT_FALSE(saved.error->empty());

  PictureFolder none(std::nullopt);
  saved = none.SaveScreenshot(kTakenAt, canvas_);
  EXPECT_EQ(saved.error, "there is no pictures folder (no home folder)");

#ifndef _WIN32
  if (geteuid() == 0) GTEST_SKIP() << "root writes in any folder";
  chmod(root_.c_str(), 0500);
  PictureFolder read_only(root_);
  saved = read_only.SaveScreenshot(kTakenAt, canvas_);
  EXPECT_EQ(saved.path, Utf8(root_ / ScreenshotFileName(LocalTimeOf(kTakenAt), 1)));
  EXPECT_EQ(saved.error, "Permission denied");
  EXPECT_FALSE(fs::exists(saved.path)) << "nothing is left behind";
#endif
}

#ifndef _WIN32
// Saves a screenshot in `folder` with the files this process writes limited to 256 bytes, and ends the
// process saying what came of it.
[[noreturn]] void SaveUnderAFileSizeLimit(PictureFolder& folder, const platform::Canvas& canvas) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit small{256, 256};
  setrlimit(RLIMIT_FSIZE, &small);
  const platform::SavedPicture saved = folder.SaveScreenshot(kTakenAt, canvas);
  std::fprintf(stderr, "[%s] %s\n", saved.error.value_or("written").c_str(),
               fs::exists(saved.path) ? "left behind" : "nothing left behind");
  std::exit(0);
}

// A disk that takes the file's first bytes and then no more: the answer names the cause the
// write met, not the PNG writer's "error while writing to output stream". A limit on the size of
// the files this process may write stands in for the full disk (which says "no space left on the
// disk" the same way: platform/core/file_error_text.h); it is set in a child process of its own.
TEST_F(ScreenshotTest, AWriteThatTheDiskRefusesNamesItsCause) {
  PictureFolder folder(root_);
  EXPECT_EXIT(SaveUnderAFileSizeLimit(folder, canvas_), testing::ExitedWithCode(0),
              "\\[the file has grown larger than the system allows\\] nothing left behind");
}
#endif

}  // namespace
}  // namespace app
