#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// What became of a PNG file written under a new name.
struct NewPngFile {
  // A file of that name was there already, or a link of that name, even one to nowhere: nothing
  // was written, and nothing there was touched.
  bool nameTaken = false;
  // Why the file is not there, in words for a console line; none when it was written.
  std::optional<std::string> error;

  bool operator==(const NewPngFile&) const = default;
};

// Writes `width` x `height` pixels (0x00RRGGBB, rows top to bottom, no gaps) to a file it makes
// at `path` as an opaque PNG file, through the system's own writer: cairo on Linux, WIC on
// Windows. The file is made only where no file of that name is, and a link there is never
// followed: two programs saving at once never write the same file, nor one a link names. A file
// half written is removed.
NewPngFile WritePngFile(const std::filesystem::path& path, const std::uint32_t* pixels, int width, int height);

}  // namespace platform
