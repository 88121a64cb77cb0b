// The XDG pictures folder as user-dirs.dirs names it, on both systems (the text is the same
// wherever it is read).
#include "platform/config/pictures_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace platform {
namespace {

struct UserDirsCase {
  const char* name;
  std::string text;
  // None is also what a missing, malformed or relative entry gives, so the result does not tell
  // these cases from a folder set to the home itself.
  std::optional<std::string> folder;  // generic form, none for "the home folder"
};

TEST(PicturesFolder, UserDirsNamesItUnderHomeOrAbsolute) {
  // Home is passed in, so the expected paths do not depend on who runs the test: "$HOME/Pictures"
  // has to become this path with "/Pictures" after it.
  const std::filesystem::path home = "/home/ada";
  const UserDirsCase cases[] = {
      {"as xdg-user-dirs writes it",
       "# This file is written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
       "/home/ada/Pictures"},
      {"a translated name, in UTF-8", "XDG_PICTURES_DIR=\"$HOME/Images \xC3\xA9t\xC3\xA9\"\n",
       "/home/ada/Images \xC3\xA9t\xC3\xA9"},
      {"an absolute path", "XDG_PICTURES_DIR=\"/srv/shots\"", "/srv/shots"},
      {"escapes undone", "XDG_PICTURES_DIR=\"$HOME/a \\\"b\\\" \\$c\"\n", "/home/ada/a \"b\" $c"},
      {"leading blanks", "  \tXDG_PICTURES_DIR=\"$HOME/P\"\n", "/home/ada/P"},
      {"the last line counts", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "/home/ada/B"},
      {"CR LF line ends: the CR is after the quote", "XDG_PICTURES_DIR=\"$HOME/P\"\r\n", "/home/ada/P"},
      {"the home folder itself means none", "XDG_PICTURES_DIR=\"$HOME/\"\n", std::nullopt},
      {"$HOME alone means none", "XDG_PICTURES_DIR=\"$HOME\"\n", std::nullopt},
      {"no such line", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
      {"a commented line", "# XDG_PICTURES_DIR=\"$HOME/P\"\n", std::nullopt},
      {"a relative path is refused", "XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
      {"$HOMEWORK is not under home", "XDG_PICTURES_DIR=\"$HOMEWORK/P\"\n", std::nullopt},
      {"no closing quote", "XDG_PICTURES_DIR=\"$HOME/P\n", std::nullopt},
      {"unquoted", "XDG_PICTURES_DIR=$HOME/P\n", std::nullopt},
      {"a longer name", "XDG_PICTURES_DIRS=\"$HOME/P\"\n", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const UserDirsCase& test : cases) {
    SCOPED_TRACE(test.name);
    const std::optional<std::filesystem::path> folder = PicturesFolderInUserDirs(test.text, home);
    // Stops the case on a mismatch, so that below, where a folder was found, the expected one is
    // there to be read as well.
    ASSERT_EQ(folder.has_value(), test.folder.has_value());
    if (folder) {
      // The generic UTF-8 form has forward slashes and the same bytes on both systems, where the
      // native form on Windows has backslashes. Its characters are char8_t, hence the copy into a
      // plain string for the comparison.
      const std::u8string utf8 = folder->generic_u8string();
      EXPECT_EQ(std::string(utf8.begin(), utf8.end()), *test.folder);
    }
  }
}

// Asks for the real folder of whoever runs the test, so only what holds for any user is checked:
// there is one, and its path is absolute.
TEST(PicturesFolder, TheUsersIsAnAbsoluteFolder) {
  const std::optional<std::filesystem::path> folder = UserPicturesFolder();
  ASSERT_TRUE(folder.has_value());
  EXPECT_TRUE(folder->is_absolute()) << folder->string();
}

}  // namespace
}  // namespace platform
