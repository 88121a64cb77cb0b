#include "game_icon.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace app {
namespace {

// The local avatar's colours, as 0xRRGGBB.
constexpr std::uint32_t kFill = 0x008000;
constexpr std::uint32_t kOutline = 0xFF0000;

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

void SetColor(cairo_t* cr, std::uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

SurfacePtr Draw(int size) {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
  cairo_t* cr = cairo_create(surface.get());
  // The avatar's 2 px pen on its 65 px circle would vanish at menu sizes: a bolder outline.
  const double outline = std::max(2.0, std::round(size * 3.0 / 64));
  const double centre = size / 2.0;
  cairo_arc(cr, centre, centre, centre - outline / 2 - 1, 0, 2 * M_PI);
  SetColor(cr, kFill);
  cairo_fill_preserve(cr);
  SetColor(cr, kOutline);
  cairo_set_line_width(cr, outline);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  return surface;
}

}  // namespace

std::vector<std::uint32_t> DrawGameIcon(int size) {
  SurfacePtr surface = Draw(size);
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  std::vector<std::uint32_t> argb;
  argb.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int y = 0; y < size; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < size; ++x) {
      // cairo keeps colours multiplied by their alpha; the window system wants them whole.
      const std::uint32_t pixel = row[x];
      const std::uint32_t alpha = pixel >> 24;
      if (alpha == 0 || alpha == 0xFF) {
        argb.push_back(alpha == 0 ? 0 : pixel);
        continue;
      }
      auto whole = [&](int shift) { return std::min<std::uint32_t>(((pixel >> shift) & 0xFF) * 255 / alpha, 255) << shift; };
      argb.push_back((alpha << 24) | whole(16) | whole(8) | whole(0));
    }
  }
  return argb;
}

bool WriteGameIconPng(int size, const std::string& path) {
  return cairo_surface_write_to_png(Draw(size).get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace app
