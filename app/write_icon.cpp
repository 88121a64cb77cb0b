// game-icon SIZE PATH: writes the program's icon as a SIZE x SIZE PNG file; the build runs it
// for the sizes it installs.
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game_icon.h"

namespace {

// False when the file cannot be written.
bool WritePng(const std::vector<std::uint32_t>& argb, int size, const char* path) {
  // cairo keeps colours multiplied by their alpha.
  std::vector<std::uint32_t> premultiplied(argb.size());
  for (std::size_t i = 0; i < argb.size(); ++i) {
    const std::uint32_t pixel = argb[i], alpha = pixel >> 24;
    auto part = [&](int shift) { return (((pixel >> shift) & 0xFF) * alpha / 255) << shift; };
    premultiplied[i] = (alpha << 24) | part(16) | part(8) | part(0);
  }
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(premultiplied.data()),
                                                                 CAIRO_FORMAT_ARGB32, size, size, size * 4);
  const bool written = cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "usage: game-icon SIZE PATH (SIZE from 16 to 1024)\n");
    return 2;
  }
  if (!WritePng(app::DrawGameIcon(size), size, argv[2])) {
    std::fprintf(stderr, "game-icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
