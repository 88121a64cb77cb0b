/*
 * Looks for the pictures folder in the user's user-dirs.dirs and falls back to the home folder. An
 * absolute HOME is required before anything else, even when XDG_CONFIG_HOME is set, because it is
 * both the fallback and the base for "$HOME/..." values.
 */
#include "platform/config/pictures_folder.h"

#include <cstdlib>

#include "platform/config/config_folder.h"
#include "platform/config/settings_file.h"

namespace platform {
namespace {

// user-dirs.dirs is a few lines; anything larger is not one.
constexpr std::size_t kMostUserDirsBytes = 64 * 1024;

}  // namespace

std::optional<std::filesystem::path> UserPicturesFolder() {
  const char* home_text = std::getenv("HOME");
  if (home_text == nullptr || home_text[0] != '/') return std::nullopt;
  const std::filesystem::path home(home_text);
  if (const std::optional<std::filesystem::path> config = UserConfigFolder()) {
    const SettingsFile user_dirs = ReadSettingsFile(*config / "user-dirs.dirs", kMostUserDirsBytes);
    if (user_dirs.state == SettingsFile::State::kRead) {
      if (std::optional<std::filesystem::path> pictures = PicturesFolderInUserDirs(user_dirs.text, home)) {
        return pictures;
      }
    }
  }
  // A missing, unreadable or oversized file ends here, as does one without a usable line.
  return home;
}

const char* UserPicturesFolderName() { return "XDG_PICTURES_DIR of ~/.config/user-dirs.dirs (else ~)"; }

}  // namespace platform
