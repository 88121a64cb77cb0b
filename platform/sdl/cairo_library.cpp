/*
 * Loads libcairo at run time and collects its functions in one table of pointers. The first call
 * to Cairo() does the whole load, and its result, table or null, is what each later call gets: a
 * failed load is not tried again.
 */
#include "platform/sdl/cairo_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <memory>
#include <type_traits>

namespace platform {
namespace {

// The versioned name is the one a runtime install provides; plain libcairo.so usually comes only
// with development files.
constexpr const char* kCairoSoname = "libcairo.so.2";

std::unique_ptr<const CairoLibrary> Open() {
  // Never closed: text may be drawn until the process ends, and fontconfig keeps its state.
  void* handle = dlopen(kCairoSoname, RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "no text can be drawn: %s\n", dlerror());
    return nullptr;
  }
  auto cairo = std::make_unique<CairoLibrary>();
  const char* missing = nullptr;
  // The cast takes its type from the field, so the compiler cannot notice a name paired with the
  // wrong field. Only the first missing name is kept for the message.
  auto find = [&](auto& call, const char* name) {
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr && missing == nullptr) missing = name;
    call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(symbol);
  };
  find(cairo->formatStrideForWidth, "cairo_format_stride_for_width");
  find(cairo->imageSurfaceCreateForData, "cairo_image_surface_create_for_data");
  find(cairo->surfaceStatus, "cairo_surface_status");
  find(cairo->surfaceFlush, "cairo_surface_flush");
  find(cairo->surfaceDestroy, "cairo_surface_destroy");
  find(cairo->create, "cairo_create");
  find(cairo->destroy, "cairo_destroy");
  find(cairo->rectangle, "cairo_rectangle");
  find(cairo->clip, "cairo_clip");
  find(cairo->selectFontFace, "cairo_select_font_face");
  find(cairo->setFontSize, "cairo_set_font_size");
  find(cairo->setSourceRgb, "cairo_set_source_rgb");
  find(cairo->fontExtents, "cairo_font_extents");
  find(cairo->moveTo, "cairo_move_to");
  find(cairo->showText, "cairo_show_text");
  find(cairo->surfaceWriteToPngStream, "cairo_surface_write_to_png_stream");
  find(cairo->statusToString, "cairo_status_to_string");
  // A table with gaps is never handed out, so callers test the one pointer and not each function.
  if (missing != nullptr) {
    std::fprintf(stderr, "no text can be drawn: %s has no %s\n", kCairoSoname, missing);
    return nullptr;
  }
  return cairo;
}

}  // namespace

const CairoLibrary* Cairo() {
  static const std::unique_ptr<const CairoLibrary> kLibrary = Open();
  return kLibrary.get();
}

}  // namespace platform
