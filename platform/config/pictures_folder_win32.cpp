#include "platform/config/pictures_folder.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include "platform/config/known_folder_win32.h"

namespace platform {

std::optional<std::filesystem::path> UserPicturesFolder() { return KnownFolder(FOLDERID_Pictures); }

const char* UserPicturesFolderName() { return "the Pictures folder"; }

}  // namespace platform
