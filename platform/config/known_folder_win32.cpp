#include "platform/config/known_folder_win32.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

namespace platform {

std::optional<std::filesystem::path> KnownFolder(const GUID& id) {
  PWSTR path = nullptr;
  std::optional<std::filesystem::path> folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path != nullptr) {
    folder = std::filesystem::path(path);
  }
  // The system allocates the text even when the call fails.
  CoTaskMemFree(path);
  return folder;
}

}  // namespace platform
