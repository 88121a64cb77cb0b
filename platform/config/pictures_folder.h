#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// The folder where this user keeps pictures: the XDG pictures folder (XDG_PICTURES_DIR in
// user-dirs.dirs of the user's settings folder), else the home folder, on Linux; the Pictures
// known folder on Windows. None when the system names none (no home folder).
std::optional<std::filesystem::path> UserPicturesFolder();

// That folder as help text names it for the user.
const char* UserPicturesFolderName();

// The pictures folder a user-dirs.dirs text names: its XDG_PICTURES_DIR line, "$HOME/..." or an
// absolute path, in double quotes, with \" \\ \$ escapes. None when it has no such line, or one
// that names no folder of its own (the home folder itself, which the XDG rules take to mean
// "none").
std::optional<std::filesystem::path> PicturesFolderInUserDirs(std::string_view text, const std::filesystem::path& home);

}  // namespace platform
