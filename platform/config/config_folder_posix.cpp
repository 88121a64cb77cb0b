/*
 * Finds the folder from the environment alone: XDG_CONFIG_HOME, then HOME, each used only when
 * absolute. Whether the folder exists is left to the caller.
 */
#include "platform/config/config_folder.h"

#include <cstdlib>

namespace platform {
namespace {

// An empty variable fails too: its first character is the terminator.
bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::optional<std::filesystem::path> UserConfigFolder() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); IsAbsolute(config)) return std::filesystem::path(config);
  if (const char* home = std::getenv("HOME"); IsAbsolute(home)) return std::filesystem::path(home) / ".config";
  return std::nullopt;
}

const char* UserConfigFolderName() { return "$XDG_CONFIG_HOME (~/.config when unset)"; }

}  // namespace platform
