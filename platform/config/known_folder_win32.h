#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <filesystem>
#include <optional>

namespace platform {

// The path of one of the user's known folders (FOLDERID_RoamingAppData, FOLDERID_Pictures, ...);
// none when the system has none to give.
std::optional<std::filesystem::path> KnownFolder(REFKNOWNFOLDERID id);

}  // namespace platform
