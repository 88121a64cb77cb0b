#pragma once

#include <cairo.h>

namespace platform {

// The cairo calls the canvas makes, found in libcairo when text is first drawn. The program does
// not link cairo: with it would come fontconfig, FreeType, pixman and libpng, more than a
// megabyte of pages at start-up, which only the console and the error box need, and only once
// they show (or a screenshot is saved).
struct CairoLibrary {
  decltype(&cairo_format_stride_for_width) formatStrideForWidth;
  decltype(&cairo_image_surface_create_for_data) imageSurfaceCreateForData;
  decltype(&cairo_surface_status) surfaceStatus;
  decltype(&cairo_surface_flush) surfaceFlush;
  decltype(&cairo_surface_destroy) surfaceDestroy;
  decltype(&cairo_create) create;
  decltype(&cairo_destroy) destroy;
  decltype(&cairo_rectangle) rectangle;
  decltype(&cairo_clip) clip;
  decltype(&cairo_select_font_face) selectFontFace;
  decltype(&cairo_set_font_size) setFontSize;
  decltype(&cairo_set_source_rgb) setSourceRgb;
  decltype(&cairo_font_extents) fontExtents;
  decltype(&cairo_move_to) moveTo;
  decltype(&cairo_show_text) showText;
  decltype(&cairo_surface_write_to_png_stream) surfaceWriteToPngStream;
  decltype(&cairo_status_to_string) statusToString;
};

// Opens libcairo on the first call and keeps it open for good. nullptr when it cannot be opened
// or lacks a call, which is said once on standard error; then no text is drawn.
const CairoLibrary* Cairo();

}  // namespace platform
