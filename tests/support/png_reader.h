#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

// A PNG file read back with the system's own decoder (cairo on Linux, WIC on Windows), for tests
// of what the client wrote: its pixels as 0x00RRGGBB, rows top to bottom.
struct PngPicture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

std::optional<PngPicture> ReadPngFile(const std::filesystem::path& path);
