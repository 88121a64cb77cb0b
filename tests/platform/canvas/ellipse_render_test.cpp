#include "platform/canvas/ellipse_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace platform {
namespace {

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kYellow = 0xFFFF00;

// The ellipse's perimeter by Ramanujan's second approximation, exact to a few parts in 10^5
// even for the flattest ellipses here.
double Perimeter(double a, double b) {
  const double h = (a - b) * (a - b) / ((a + b) * (a + b));
  return std::numbers::pi * (a + b) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h)));
}

// The sum over the sprite of one byte of each pixel, in whole pixels.
double CoveredPixels(const std::vector<std::uint32_t>& pixels, int shift) {
  double sum = 0;
  for (std::uint32_t pixel : pixels) sum += (pixel >> shift) & 0xFF;
  return sum / 255;
}

struct SizeRow {
  int width, height;
};

TEST(EllipseRender, SolidEllipseCoversExactlyItsArea) {
  const SizeRow rows[] = {{1, 1},     {2, 2},   {3, 3},   {5, 8},  {64, 64}, {65, 65},
                          {300, 120}, {200, 7}, {7, 200}, {1, 50}, {1000, 3}};
  for (const SizeRow& row : rows) {
    const EllipseLook look{row.width, row.height, (std::min(row.width, row.height) + 1) / 2, kRed, kBlue};
    ASSERT_TRUE(IsSolid(look));
    const double a = row.width / 2.0, b = row.height / 2.0;
    // Rounding each edge pixel to a byte, and the polygon of tangents standing a hundredth of a
    // pixel off the curve, cost a few hundredths of a pixel per unit of perimeter at most; a
    // whole shape a tenth of a pixel too small or too large would be off by ten times that.
    EXPECT_NEAR(CoveredPixels(RenderEllipse(look), 24), std::numbers::pi * a * b, 0.01 * Perimeter(a, b))
        << row.width << " x " << row.height;
  }
}

// Every small look, solid or not: colours never exceed their alpha (premultiplied), and the
// rendering stays inside its buffers (this runs under AddressSanitizer).
TEST(EllipseRender, EverySmallLookGivesPremultipliedPixels) {
  for (int width = 1; width <= 24; ++width) {
    for (int height = 1; height <= 24; ++height) {
      for (int pen_width = 1; 2 * pen_width <= std::min(width, height) + 1; ++pen_width) {
        for (std::uint32_t pixel : RenderEllipse({width, height, pen_width, kRed, kYellow})) {
          const std::uint32_t alpha = pixel >> 24;
          ASSERT_TRUE(((pixel >> 16) & 0xFF) <= alpha && ((pixel >> 8) & 0xFF) <= alpha && (pixel & 0xFF) <= alpha)
              << width << " x " << height << ", pen " << pen_width << ": " << std::hex << pixel;
        }
      }
    }
  }
}

// Steiner's formulas: the points within d of a convex curve of perimeter P, outside and inside
// it, cover 2 d P, as long as d stays below the curve's smallest radius of curvature (b^2 / a).
TEST(EllipseRender, PenCoversTwicePenWidthHalvesTimesItsPathsLength) {
  struct RingRow {
    int width, height, penWidth;
  } rows[] = {{65, 65, 2}, {65, 65, 1}, {64, 64, 5}, {129, 129, 2}, {100, 40, 6}, {33, 21, 3}, {21, 33, 1}, {9, 9, 2}};
  for (const RingRow& row : rows) {
    const EllipseLook look{row.width, row.height, row.penWidth, kRed, kBlue};
    const double half_pen = row.penWidth / 2.0;
    const double a = row.width / 2.0 - half_pen, b = row.height / 2.0 - half_pen;
    ASSERT_LT(half_pen, std::min(a, b) * std::min(a, b) / std::max(a, b));
    // The red byte is the pen's share of each pixel, the pen being pure red and the brush not.
    EXPECT_NEAR(CoveredPixels(RenderEllipse(look), 16), 2 * half_pen * Perimeter(a, b), 0.01 * Perimeter(a, b))
        << row.width << " x " << row.height << ", pen " << row.penWidth;
  }
}

// Our own arithmetic, with square roots as its only function, gives the same bytes on every
// build: a digest of a few sprites, to be updated only with a deliberate change of the drawing.
TEST(EllipseRender, EveryBuildRendersTheSamePixels) {
  const EllipseLook looks[] = {
      {65, 65, 2, kBlue, kYellow}, {33, 21, 3, kRed, kBlue}, {200, 7, 2, kBlue, kYellow}, {9, 9, 5, kRed, kRed}};
  std::uint64_t digest = 0xCBF29CE484222325u;  // FNV-1a
  for (const EllipseLook& look : looks) {
    for (std::uint32_t pixel : RenderEllipse(look)) {
      for (int shift : {0, 8, 16, 24}) digest = (digest ^ ((pixel >> shift) & 0xFF)) * 0x100000001B3u;
    }
  }
  EXPECT_EQ(digest, 0xD482CE491D14A30Eu) << std::hex << digest;
}

}  // namespace
}  // namespace platform
