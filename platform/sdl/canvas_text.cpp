// What the canvas hands to cairo: text, drawn over the canvas's own pixels.

#include <memory>
#include <string>

#include "platform/canvas/canvas.h"
#include "platform/sdl/cairo_library.h"
#include "text/codepage.h"

namespace platform {
namespace {

// Only made once Cairo() has opened the library.
struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { Cairo()->surfaceDestroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* cr) const { Cairo()->destroy(cr); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

// The buffer as a cairo RGB24 surface; 0x00RRGGBB rows of four-byte pixels are exactly its layout.
SurfacePtr WrapPixels(const CairoLibrary& cairo, const std::uint32_t* pixels, int width, int height) {
  if (width <= 0 || height <= 0 || cairo.formatStrideForWidth(CAIRO_FORMAT_RGB24, width) != width * 4) {
    return nullptr;
  }
  // cairo takes a mutable pointer even for surfaces that are only read.
  auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels));
  SurfacePtr surface(cairo.imageSurfaceCreateForData(data, CAIRO_FORMAT_RGB24, width, height, width * 4));
  if (cairo.surfaceStatus(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return surface;
}

}  // namespace

void Canvas::DrawText(int x, int y, std::string_view utf8, Color color, double pixel_size) {
  TouchPixels();
  const std::optional<TextPlacement> placement = PlaceText(x, y, utf8, pixel_size);
  if (!placement) return;
  const std::size_t fitting_units = placement->fittingUnits;
  const std::u16string units(text::Utf16Prefix(text::FromUtf8(utf8.substr(0, fitting_units * 4)), fitting_units));
  const Rect area = LineArea(*placement, x, y, units.size(), pixel_size);
  if (area.Empty()) return;
  system_text_.Mark(area);
  // cairo refuses ill-formed UTF-8 outright; a round trip turns each bad byte into U+FFFD.
  const std::string text = text::ToUtf8(units);
  const CairoLibrary* cairo = Cairo();
  if (cairo == nullptr) return;
  SurfacePtr surface = WrapPixels(*cairo, pixels_.data(), width_, height_);
  if (!surface) return;
  ContextPtr cr(cairo->create(surface.get()));
  cairo->rectangle(cr.get(), area.left, area.top, area.right - area.left, area.bottom - area.top);
  cairo->clip(cr.get());
  cairo->selectFontFace(cr.get(), "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo->setFontSize(cr.get(), pixel_size);
  cairo->setSourceRgb(cr.get(), (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0);
  cairo_font_extents_t extents;
  cairo->fontExtents(cr.get(), &extents);
  // (x, y) is the top-left corner of the line, so the baseline sits one ascent below it.
  cairo->moveTo(cr.get(), x, y + extents.ascent);
  cairo->showText(cr.get(), text.c_str());
  cairo->surfaceFlush(surface.get());
}

}  // namespace platform

#include "platform/sdl/leak_check.h"

#ifdef GAME_LEAK_CHECKED
// fontconfig keeps its parsed configuration and the font patterns cairo asks it for until the
// process ends, and LeakSanitizer reports them. Defined here because every program that draws
// text links this file.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
