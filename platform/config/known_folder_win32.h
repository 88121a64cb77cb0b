#pragma once

#include <filesystem>
#include <optional>

// The system's GUID alone: windows.h is for the Windows sources themselves.
#include <guiddef.h>

namespace platform {

// The path of one of the user's known folders (FOLDERID_RoamingAppData, FOLDERID_Pictures, ...);
// none when the system has none to give.
std::optional<std::filesystem::path> KnownFolder(const GUID& id);

}  // namespace platform
