// What the canvas hands to cairo: text, drawn over the canvas's own pixels.

#include <cairo.h>

#include <memory>

#include "platform/canvas/canvas.h"
#include "text/codepage.h"

namespace platform {
namespace {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

// The buffer as a cairo RGB24 surface; 0x00RRGGBB rows of four-byte pixels are exactly its layout.
SurfacePtr WrapPixels(const std::uint32_t* pixels, int width, int height) {
  if (width <= 0 || height <= 0 || cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width) != width * 4) {
    return nullptr;
  }
  // cairo takes a mutable pointer even for surfaces that are only read.
  auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels));
  SurfacePtr surface(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_RGB24, width, height, width * 4));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return surface;
}

}  // namespace

void Canvas::DrawText(int x, int y, std::string_view utf8, Color color, double pixel_size) {
  TouchPixels();
  const std::optional<TextPlacement> placement = PlaceText(x, y, utf8, pixel_size);
  if (!placement) return;
  const Rect& clip = placement->clip;
  const std::size_t fitting_units = placement->fittingUnits;
  // cairo refuses ill-formed UTF-8 outright; a round trip turns each bad byte into U+FFFD.
  const std::string text =
      text::ToUtf8(text::Utf16Prefix(text::FromUtf8(utf8.substr(0, fitting_units * 4)), fitting_units));
  SurfacePtr surface = WrapPixels(pixels_.data(), width_, height_);
  if (!surface) return;
  ContextPtr cr(cairo_create(surface.get()));
  cairo_rectangle(cr.get(), clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
  cairo_clip(cr.get());
  cairo_select_font_face(cr.get(), "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr.get(), pixel_size);
  cairo_set_source_rgb(cr.get(), (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0);
  cairo_font_extents_t extents;
  cairo_font_extents(cr.get(), &extents);
  // (x, y) is the top-left corner of the line, so the baseline sits one ascent below it.
  cairo_move_to(cr.get(), x, y + extents.ascent);
  cairo_show_text(cr.get(), text.c_str());
  cairo_surface_flush(surface.get());
}

}  // namespace platform

#include "platform/sdl/leak_check.h"

#ifdef GAME_LEAK_CHECKED
// fontconfig keeps its parsed configuration and the font patterns cairo asks it for until the
// process ends, and LeakSanitizer reports them. Defined here because every program that draws
// text links this file.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
