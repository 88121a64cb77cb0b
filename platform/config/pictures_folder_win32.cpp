#include "platform/config/pictures_folder.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

namespace platform {

std::optional<std::filesystem::path> UserPicturesFolder() {
  PWSTR path = nullptr;
  std::optional<std::filesystem::path> folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_DEFAULT, nullptr, &path)) && path != nullptr) {
    folder = std::filesystem::path(path);
  }
  // The system allocates the text even when the call fails.
  CoTaskMemFree(path);
  return folder;
}

const char* UserPicturesFolderName() { return "the Pictures folder"; }

}  // namespace platform
