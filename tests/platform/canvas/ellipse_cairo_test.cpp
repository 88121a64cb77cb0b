// The canvas's own ellipse rasteriser against cairo, which drew the avatar sprites before it:
// cairo stays here as the reference, in this test alone.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "platform/canvas/ellipse_render.h"

namespace platform {
namespace {

void SetSource(cairo_t* cr, std::uint32_t pixel) {
  cairo_set_source_rgb(cr, ((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0, (pixel & 0xFF) / 255.0);
}

// The ellipse with radii (rx, ry) around the box's centre, built under a scale and stroked after
// it is undone, so the pen keeps its width all the way round.
void EllipsePath(cairo_t* cr, const EllipseLook& look, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, look.width / 2.0, look.height / 2.0);
  cairo_scale(cr, rx, ry);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_close_path(cr);
  cairo_restore(cr);
}

// cairo's picture of a look, its top-left quarter mirrored as the sprites are.
std::vector<std::uint32_t> CairoEllipse(const EllipseLook& look) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(look.width) * look.height, 0);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, look.width, look.height, look.width * 4);
  cairo_t* cr = cairo_create(surface);
  if (IsSolid(look)) {
    EllipsePath(cr, look, look.width / 2.0, look.height / 2.0);
    SetSource(cr, look.pen);
    cairo_fill(cr);
  } else {
    const double half_pen = look.penWidth / 2.0;
    EllipsePath(cr, look, look.width / 2.0 - half_pen, look.height / 2.0 - half_pen);
    SetSource(cr, look.brush);
    cairo_fill_preserve(cr);
    SetSource(cr, look.pen);
    cairo_set_line_width(cr, look.penWidth);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  auto at = [&](int x, int y) -> std::uint32_t& { return pixels[static_cast<std::size_t>(y) * look.width + x]; };
  for (int y = 0; y < (look.height + 1) / 2; ++y) {
    for (int x = 0; x < (look.width + 1) / 2; ++x) {
      at(look.width - 1 - x, y) = at(x, y);
      at(x, look.height - 1 - y) = at(x, y);
      at(look.width - 1 - x, look.height - 1 - y) = at(x, y);
    }
  }
  return pixels;
}

// The largest difference of one byte (alpha or a premultiplied colour) between two pixels.
int ByteDistance(std::uint32_t a, std::uint32_t b) {
  int distance = 0;
  for (int shift : {0, 8, 16, 24}) {
    distance =
        std::max(distance, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return distance;
}

constexpr std::uint32_t kBlue = 0x0000FF, kYellow = 0xFFFF00, kBlack = 0, kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000, kTeal = 0x008080, kGrey = 0x7F7F7F;

// cairo flattens each curve into chords that lie up to a tenth of a pixel inside it, and strokes
// those: an edge pixel of its picture may miss a tenth of its area for each edge crossing it, and
// a pixel of a thin pen has two. Our areas are exact (see ellipse_render_test.cpp), so pixels
// differ by up to that much, and only at the edges. Flatter ellipses than 1:3 are left out: at
// their pointed ends cairo's stroke strays further still.
constexpr int kMaxPixelDifference = 56;     // about a fifth of a pixel's area
constexpr double kMaxMeanDifference = 2.5;  // over a sprite of at least 20 x 20

TEST(EllipseRender, MatchesCairoWithinItsFlatteningOfCurves) {
  const EllipseLook looks[] = {
      {65, 65, 2, kBlue, kYellow},  // the avatar
      {65, 65, 1, kBlack, kWhite},   {65, 65, 5, kRed, kTeal},      {64, 64, 2, kBlue, kYellow},
      {1, 1, 1, kRed, kRed},         {2, 2, 1, kBlue, kYellow},     {3, 3, 1, kBlue, kYellow},
      {5, 7, 1, kWhite, kBlack},     {7, 5, 2, kRed, kTeal},        {9, 9, 4, kGrey, kWhite},
      {33, 21, 3, kBlue, kYellow},   {21, 33, 1, kTeal, kGrey},     {100, 40, 6, kBlack, kYellow},
      {129, 129, 2, kBlue, kYellow}, {192, 191, 10, kRed, kWhite},  {40, 100, 19, kGrey, kBlue},
      {65, 65, 33, kBlue, kBlue},    {66, 30, 15, kYellow, kBlack}, {300, 120, 50, kTeal, kRed},
      {17, 17, 8, kBlack, kWhite},   {74, 159, 36, kBlue, kYellow}, {26, 26, 1, kBlue, kYellow},
  };
  for (const EllipseLook& look : looks) {
    SCOPED_TRACE(::testing::Message() << look.width << " x " << look.height << ", pen " << look.penWidth);
    const std::vector<std::uint32_t> ours = RenderEllipse(look), cairo = CairoEllipse(look);
    ASSERT_EQ(ours.size(), cairo.size());
    double total = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
      const int difference = ByteDistance(ours[i], cairo[i]);
      ASSERT_LE(difference, kMaxPixelDifference) << "at " << i % look.width << "," << i / look.width;
      total += difference;
    }
    if (look.width >= 20 && look.height >= 20) {
      EXPECT_LE(total / ours.size(), kMaxMeanDifference);
    }
  }
}

}  // namespace
}  // namespace platform
