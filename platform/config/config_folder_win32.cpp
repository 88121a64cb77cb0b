#include "platform/config/config_folder.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include "platform/config/known_folder_win32.h"

namespace platform {

std::optional<std::filesystem::path> UserConfigFolder() { return KnownFolder(FOLDERID_RoamingAppData); }

const char* UserConfigFolderName() { return "%APPDATA%"; }

}  // namespace platform
