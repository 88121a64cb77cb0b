/*
 * Lets cairo decode a PNG into an image surface and copies that into a tightly packed vector; the
 * result stays empty when cairo reports an error.
 */
#include "tests/support/png_reader.h"

#include <cairo.h>

#include <cstring>

std::optional<PngPicture> ReadPngFile(const std::filesystem::path& path) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  std::optional<PngPicture> picture;
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    picture.emplace();
    picture->width = cairo_image_surface_get_width(surface);
    picture->height = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    picture->pixels.resize(static_cast<std::size_t>(picture->width) * picture->height);
    for (int y = 0; y < picture->height; ++y) {
      // Cairo gives its stride in bytes and may pad rows, so they are copied one by one: with
      // width 5, row 2 lands at pixels[10].
      std::memcpy(&picture->pixels[static_cast<std::size_t>(y) * picture->width], data + y * stride,
                  static_cast<std::size_t>(picture->width) * 4);
    }
    // An opaque file reads as RGB24, whose top byte cairo leaves undefined.
    for (std::uint32_t& pixel : picture->pixels) pixel &= 0x00FFFFFF;
  }
  // Cairo returns a surface object even for a failed read, so this runs on both paths.
  cairo_surface_destroy(surface);
  return picture;
}
