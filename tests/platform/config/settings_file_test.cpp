// The user's settings folder and reading a settings file from it, on both systems: what a file
// that is there, missing, too large or no file at all gives.
#include "platform/config/settings_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/config/config_folder.h"
#include "platform/config/new_file.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace platform {
namespace {

namespace fs = std::filesystem;
using State = SettingsFile::State;

// Gives each test an empty folder of its own and removes it afterwards. The folder's name is
// fixed, so tests of this fixture must run one after another and not side by side.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder name outside ASCII: Windows opens it only through the wide-character calls.
    folder_ = fs::temp_directory_path() / fs::path(u8"settings-file-test-\u00E9\u20AC");
    // A run that was cut short may have left files here, which would upset a test that counts what
    // the folder holds.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Binary mode keeps Windows from turning each "\n" into "\r\n", which would change the sizes the
  // limit tests rely on. The stream is a temporary, closed at the end of its statement, so the
  // file is complete when the path is returned.
  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  fs::path folder_;
};

// The text mixes CR LF ends, a byte order mark in the middle and a control character; none of them
// may be translated or dropped. Its 36 bytes are well under the limit of 64.
TEST_F(SettingsFileTest, AFileIsReadWholeAndByteForByte) {
  const std::string bytes = "up = W\r\n# a comment\r\n\xEF\xBB\xBF\x01 dash=Space";
  const SettingsFile file = ReadSettingsFile(Write("keys.conf", bytes), 64);
  EXPECT_EQ(file.state, State::kRead);
  EXPECT_EQ(file.text, bytes);
  // The path shown is UTF-8 on both systems, so the expected one is built from u8string and not
  // from string, which on Windows depends on the code page.
  const std::u8string shown = (folder_ / "keys.conf").u8string();
  EXPECT_EQ(file.shownPath, std::string(shown.begin(), shown.end()));
}

TEST_F(SettingsFileTest, WhatIsNoReadableFileSaysWhy) {
  const struct {
    const char* name;
    fs::path path;
    // In bytes, and inclusive: 64 bytes pass a limit of 64, while 65537 bytes fail one of 65536.
    std::size_t limit;
    State state;
    // Filled only for kUnreadable; a missing file is a state of its own and needs no reason.
    std::string why;
  } rows[] = {
      {"missing", folder_ / "none.conf", 64, State::kMissing, ""},
      {"empty", Write("empty.conf", ""), 64, State::kRead, ""},
      {"at the limit", Write("full.conf", std::string(64, 'x')), 64, State::kRead, ""},
      {"past the limit", Write("large.conf", std::string(64 * 1024 + 1, 'x')), 64 * 1024, State::kUnreadable,
       "larger than 64 KiB"},
      {"a folder", folder_, 64, State::kUnreadable, "not a file"},
  };
  for (const auto& row : rows) {
    const SettingsFile file = ReadSettingsFile(row.path, row.limit);
    EXPECT_EQ(file.state, row.state) << row.name;
    EXPECT_EQ(file.why, row.why) << row.name;
    // The path is given even where nothing was read, so that a message can name the file.
    EXPECT_FALSE(file.shownPath.empty()) << row.name;
  }
}

#ifndef _WIN32
// Nobody opens the pipe for writing, so a plain blocking open for reading would wait for ever: a
// failure here would show as a test that hangs.
TEST_F(SettingsFileTest, APipeIsNoFileAndIsNotWaitedOn) {
  const fs::path path = folder_ / "keys.conf";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const SettingsFile file = ReadSettingsFile(path, 64);
  EXPECT_EQ(file.state, State::kUnreadable);
  EXPECT_EQ(file.why, "not a file");
}

// Two programs closing together write the same settings file: each writes a new file of its own
// name beside it and renames it over, so every write succeeds and the file holds one whole text.
TEST_F(SettingsFileTest, TwoWritersAtOnceEachWriteThroughAFileOfTheirOwn) {
  const fs::path path = folder_ / "window.conf";
  // The texts differ in length and content, so a mixture of the two equals neither. The longer has
  // 3001 bytes, which fits the 4096 allowed when reading back.
  const std::string texts[2] = {"left = 1\ntop = 2\nwidth = 3\nheight = 4\n", std::string(3000, '#') + "\n"};
  constexpr int kRounds = 60;
  // Each thread adds only to its own element, and the sum is read after both have been joined, so
  // no lock is needed.
  int failed[2] = {0, 0};
  {
    std::vector<std::thread> writers;
    for (int i = 0; i < 2; ++i) {
      writers.emplace_back([&, i] {
        // A value returned is an error, so each failed write adds one.
        for (int round = 0; round < kRounds; ++round) failed[i] += WriteSettingsFile(path, texts[i]).has_value();
      });
    }
    // Must come before the vector goes out of scope: destroying a thread that is still joinable
    // ends the program.
    for (std::thread& writer : writers) writer.join();
  }
  EXPECT_EQ(failed[0] + failed[1], 0);
  const SettingsFile read = ReadSettingsFile(path, 4096);
  EXPECT_TRUE(read.text == texts[0] || read.text == texts[1]) << read.text;
  // The one entry is the settings file itself; a new file that was never renamed or removed would
  // raise the count.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1) << "nothing left beside it";
}

// The new file's name: the file's own, ".new-" and eight letters or digits from the random number.
TEST(NewFileName, IsTheFilesNameAndARandomPartOfItsOwn) {
  const fs::path beside = fs::path("settings") / "window.conf";
  EXPECT_EQ(NewFileName(beside, 0), fs::path("settings") / "window.conf.new-aaaaaaaa");
  // The number is written in base 36, lowest digit first, with a to z for 0 to 25 and 0 to 9 for
  // 26 to 35. Here the digits are 1 and 35, giving "b9", and zeros fill the rest with "a".
  EXPECT_EQ(NewFileName(beside, 1 + 36 * 35), fs::path("settings") / "window.conf.new-b9aaaaaa");
  EXPECT_NE(NewFileName(beside, 12345), NewFileName(beside, 12346));
  const NewFile first = WriteNewFileBeside(fs::temp_directory_path() / "new-file-test.conf", "one");
  // Same target as before while the first new file still exists, so the second must get another
  // name and leave the first alone.
  const NewFile second = WriteNewFileBeside(fs::temp_directory_path() / "new-file-test.conf", "two");
  ASSERT_EQ(first.error, std::nullopt);
  ASSERT_EQ(second.error, std::nullopt);
  EXPECT_NE(first.path, second.path);
  EXPECT_EQ(first.path.parent_path(), fs::temp_directory_path());
  EXPECT_TRUE(first.path.filename().string().starts_with("new-file-test.conf.new-")) << first.path;
  std::string text;
  std::getline(std::ifstream(second.path), text);
  EXPECT_EQ(text, "two");
  // These files lie in the shared temporary folder, which no fixture clears.
  fs::remove(first.path);
  fs::remove(second.path);
}

TEST(SettingsFolder, XdgConfigHomeWhenAbsoluteElseTheHomesConfigFolder) {
  const struct {
    const char* xdgConfigHome;  // null: unset
    const char* home;
    std::optional<std::string> folder;
  } rows[] = {
      {"/tmp/config", "/home/player", "/tmp/config"},
      {nullptr, "/home/player", "/home/player/.config"},
      {"", "/home/player", "/home/player/.config"},
      {"relative/config", "/home/player", "/home/player/.config"},
      {nullptr, nullptr, std::nullopt},
      {nullptr, "relative", std::nullopt},
  };
  // Copied into strings at once, because the pointer from getenv may not outlive a later setenv or
  // unsetenv.
  const std::optional<std::string> saved_xdg =
      std::getenv("XDG_CONFIG_HOME") ? std::optional<std::string>(std::getenv("XDG_CONFIG_HOME")) : std::nullopt;
  const std::optional<std::string> saved_home =
      std::getenv("HOME") ? std::optional<std::string>(std::getenv("HOME")) : std::nullopt;
  // Keeps unset, given as null, apart from set but empty; the table has a row for each.
  auto set = [](const char* name, const char* value) {
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  };
  for (const auto& row : rows) {
    set("XDG_CONFIG_HOME", row.xdgConfigHome);
    set("HOME", row.home);
    const std::optional<fs::path> folder = UserConfigFolder();
    // A check that does not stop the test, so the user's own variables are put back after the loop
    // even when a row fails.
    EXPECT_EQ(folder ? std::optional<std::string>(folder->string()) : std::nullopt, row.folder)
        << (row.xdgConfigHome ? row.xdgConfigHome : "(unset)") << " " << (row.home ? row.home : "(unset)");
  }
  set("XDG_CONFIG_HOME", saved_xdg ? saved_xdg->c_str() : nullptr);
  set("HOME", saved_home ? saved_home->c_str() : nullptr);
}
#else
TEST(SettingsFolder, TheRoamingApplicationDataFolder) {
  const std::optional<fs::path> folder = UserConfigFolder();
  ASSERT_TRUE(folder);
  EXPECT_TRUE(folder->is_absolute()) << folder->string();
  EXPECT_TRUE(fs::is_directory(*folder)) << folder->string();
  // The variable may be unset, and then there is nothing to compare the folder with.
  const char* app_data = std::getenv("APPDATA");
  if (app_data != nullptr) {
    EXPECT_EQ(fs::path(app_data), *folder);
  }
}
#endif

}  // namespace
}  // namespace platform
