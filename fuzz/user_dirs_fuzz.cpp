// Any bytes as the user's user-dirs.dirs. The pictures folder it names, if any, is a whole path
// that is not the home folder itself: $HOME/... inside home, or a path from the root.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/config/pictures_folder.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path home = "/home/ada";
  const std::optional<std::filesystem::path> folder = platform::PicturesFolderInUserDirs(text, home);
  if (!folder) return 0;
  Check(folder->is_absolute());
  Check(folder->lexically_normal().lexically_relative(home.lexically_normal()) != ".");
  return 0;
}
