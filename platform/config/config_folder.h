#pragma once

#include <filesystem>
#include <optional>

namespace platform {

// The folder where this user's settings of programs live, each program in a folder of its own
// inside: $XDG_CONFIG_HOME, or ~/.config when that is unset or not an absolute path (as the XDG
// base directory rules say), on Linux; the roaming application data folder (%APPDATA%) on
// Windows. None when the system names none (no home folder).
std::optional<std::filesystem::path> UserConfigFolder();

// That folder as help text names it for the user: "$XDG_CONFIG_HOME (~/.config when unset)",
// "%APPDATA%".
const char* UserConfigFolderName();

}  // namespace platform
