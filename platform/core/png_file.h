#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Writes `width` x `height` pixels (0x00RRGGBB, rows top to bottom, no gaps) to `path` as an
// opaque PNG file, through the system's own writer: cairo on Linux, WIC on Windows. None when
// the file was written; else why not, in words for a console line (a file half written is
// removed).
std::optional<std::string> WritePngFile(const std::filesystem::path& path, const std::uint32_t* pixels, int width,
                                        int height);

}  // namespace platform
