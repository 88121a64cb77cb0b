// Screenshots saved in a folder and read back with the system's own decoder, on both systems:
// the file holds the canvas pixel for pixel, is named by the local time with a suffix for a
// second that has one already, and a folder that cannot be written is an answer, not a crash.
#include "app/screenshot_files.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/canvas/canvas.h"
#include "tests/support/png_reader.h"

#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

#ifndef _WIN32
// What a save into a folder that is there and that nobody may write answered, and whether its file
// is there after it. Permissions alone stop anyone but root; root writes through them, so a child
// process of root's mounts a read-only file system on the folder in a mount namespace of its own
// (the mount is its alone and goes with it), or, where it may make none (a container without the
// right), gives up root for an unprivileged user first.
struct ReadOnlySave {
  platform::SavedPicture saved;
  bool fileThere = false;
  std::string why;  // the reason the player reads: "Permission denied" or "the disk is read-only"
};

// The child's steps, each as far as it went: false, with what failed in `failed`, when the folder
// could not be made read-only.
bool MakeUnwritable(const fs::path& folder, std::string& expected, std::string& failed) {
  if (chmod(folder.c_str(), 0555) != 0) {
    failed = std::string("chmod: ") + std::strerror(errno);
    return false;
  }
  expected = "Permission denied";
  if (geteuid() != 0) return true;
  if (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
      mount("tmpfs", folder.c_str(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=64k") == 0) {
    expected = "the disk is read-only";
    return true;
  }
  if (setgid(65534) != 0 || setuid(65534) != 0) {
    failed = std::string("neither a read-only mount nor another user: ") + std::strerror(errno);
    return false;
  }
  return true;
}

// Saves into `folder` from a child process that made it unwritable; the answer comes back through
// a pipe, NUL-separated.
std::optional<ReadOnlySave> SaveIntoUnwritableFolder(const fs::path& folder, const platform::Canvas& canvas,
                                                     std::string& failed) {
  int ends[2];
  if (pipe(ends) != 0) {
    failed = "no pipe";
    return std::nullopt;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    std::string expected, child_failed, answer;
    if (MakeUnwritable(folder, expected, child_failed)) {
      PictureFolder pictures(folder);
      const platform::SavedPicture saved = pictures.SaveScreenshot(kTakenAt, canvas);
      answer = "+" + saved.path + '\0' + saved.error.value_or("(none)") + '\0' + expected + '\0' +
               (fs::exists(saved.path) ? "there" : "gone");
    } else {
      answer = "-" + child_failed;
    }
    for (std::size_t done = 0; done < answer.size();) {
      const ssize_t wrote = write(ends[1], answer.data() + done, answer.size() - done);
      if (wrote <= 0) break;
      done += static_cast<std::size_t>(wrote);
    }
    _exit(0);
  }
  close(ends[1]);
  std::string answer;
  char buffer[512];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
    answer.append(buffer, static_cast<std::size_t>(got));
  close(ends[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || answer.empty()) {
    failed = "the child process did not answer";
    return std::nullopt;
  }
  if (answer[0] == '-') {
    failed = answer.substr(1);
    return std::nullopt;
  }
  std::vector<std::string> parts;
  for (std::size_t at = 1;;) {
    const std::size_t end = answer.find('\0', at);
    parts.push_back(answer.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (parts.size() != 4) {
    failed = "a garbled answer from the child process";
    return std::nullopt;
  }
  return ReadOnlySave{
      .saved = {.path = parts[0], .error = parts[1]}, .fileThere = parts[3] == "there", .why = parts[2]};
}
#endif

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

// A link named as the next file, even one to nowhere, is a name taken: it is never followed, so
// the picture cannot be written wherever the link points.
TEST_F(ScreenshotTest, ALinkNamedAsTheNextFileIsNeverFollowed) {
  const std::tm local = LocalTimeOf(kTakenAt);
  std::error_code error;
  fs::create_symlink(root_ / "elsewhere.png", root_ / ScreenshotFileName(local, 1), error);
  if (error) GTEST_SKIP() << "no symbolic link can be made here: " << error.message();
  PictureFolder folder(root_);
  const platform::SavedPicture saved = folder.SaveScreenshot(kTakenAt, canvas_);
  EXPECT_EQ(saved, (platform::SavedPicture{Utf8(root_ / ScreenshotFileName(local, 2)), std::nullopt}));
  EXPECT_FALSE(fs::exists(root_ / "elsewhere.png")) << "the link's target was made";
  EXPECT_TRUE(fs::is_symlink(root_ / ScreenshotFileName(local, 1)));
  EXPECT_TRUE(ReadPngFile(root_ / ScreenshotFileName(local, 2)).has_value());
}

// Clients saving in the same second, into the same folder, each get names of their own. Small
// pictures, so that the writers run through the names side by side.
TEST_F(ScreenshotTest, WritersInOneSecondGetDistinctNames) {
  constexpr int kWriters = 4, kEach = 25;
  const platform::Canvas small(8, 8);
  std::vector<std::string> paths[kWriters];
  {
    std::vector<std::thread> writers;
    for (std::vector<std::string>& saved : paths) {
      writers.emplace_back([this, &saved, &small] {
        PictureFolder folder(root_);
        for (int i = 0; i < kEach; ++i) {
          const platform::SavedPicture picture = folder.SaveScreenshot(kTakenAt, small);
          EXPECT_EQ(picture.error, std::nullopt);
          saved.push_back(picture.path);
        }
      });
    }
    for (std::thread& writer : writers) writer.join();
  }
  std::set<std::string> names;
  for (const std::vector<std::string>& saved : paths) names.insert(saved.begin(), saved.end());
  EXPECT_EQ(names.size(), std::size_t{kWriters * kEach});
  for (const std::string& name : names) {
    const std::u8string utf8(name.begin(), name.end());
    EXPECT_TRUE(ReadPngFile(fs::path(utf8)).has_value()) << name;
  }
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
  // A folder that is there and cannot be written, by root either.
  std::string failed;
  const std::optional<ReadOnlySave> read_only = SaveIntoUnwritableFolder(root_, canvas_, failed);
  ASSERT_TRUE(read_only.has_value()) << failed;
  EXPECT_EQ(read_only->saved.path, Utf8(root_ / ScreenshotFileName(LocalTimeOf(kTakenAt), 1)));
  EXPECT_EQ(read_only->saved.error, read_only->why);
  EXPECT_FALSE(read_only->fileThere) << "nothing is left behind";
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
