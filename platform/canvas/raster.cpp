#include "platform/canvas/raster.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace platform::raster {

void FillFramedRect(const Target& target, const Bounds& bounds, std::int64_t pen_width, std::uint32_t pen,
                    std::uint32_t brush) {
  const Box visible = Intersect(target.clip, bounds);
  if (visible.Empty()) return;
  const Bounds inner{bounds.left + pen_width, bounds.top + pen_width, bounds.right - pen_width,
                     bounds.bottom - pen_width};
  const bool has_inside = inner.left < inner.right && inner.top < inner.bottom;
  for (int y = visible.top; y < visible.bottom; ++y) {
    // A clear uses one colour for both, so its rows are single spans.
    if (!has_inside || pen == brush || y < inner.top || y >= inner.bottom) {
      FillSpan(target, y, visible.left, visible.right, pen);
      continue;
    }
    FillSpan(target, y, bounds.left, inner.left, pen);
    FillSpan(target, y, inner.left, inner.right, brush);
    FillSpan(target, y, inner.right, bounds.right, pen);
  }
}

void DrawLine(const Target& target, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
              std::uint32_t pixel) {
  const Box& box = target.clip;
  if (box.Empty()) return;
  // Walked along the longer axis, from its lower end, and only over the clip box: a line from one
  // end of the int range to the other costs no more than one across the buffer.
  const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
  std::int64_t major0 = steep ? y0 : x0, major1 = steep ? y1 : x1;
  std::int64_t minor0 = steep ? x0 : y0, minor1 = steep ? x1 : y1;
  if (major0 > major1) {
    std::swap(major0, major1);
    std::swap(minor0, minor1);
  }
  const std::int64_t major_begin = std::max<std::int64_t>(major0, steep ? box.top : box.left);
  const std::int64_t major_end = std::min<std::int64_t>(major1 + 1, steep ? box.bottom : box.right);
  const std::int64_t minor_low = steep ? box.left : box.top;
  const std::int64_t minor_high = steep ? box.right : box.bottom;
  // Differences of int coordinates stay below 2^33, exact in a double.
  const double slope =
      major1 == major0 ? 0.0 : static_cast<double>(minor1 - minor0) / static_cast<double>(major1 - major0);
  for (std::int64_t major = major_begin; major < major_end; ++major) {
    // Rounded half up; a cast truncates towards zero, which below zero is one too many.
    const double exact = static_cast<double>(minor0) + slope * static_cast<double>(major - major0) + 0.5;
    std::int64_t minor = static_cast<std::int64_t>(exact);
    if (static_cast<double>(minor) > exact) --minor;
    if (minor < minor_low || minor >= minor_high) continue;
    const auto x = static_cast<int>(steep ? minor : major);
    const auto y = static_cast<int>(steep ? major : minor);
    target.Row(y)[x] = pixel;
  }
}

namespace {

// Columns [begin, end) whose pixel centres lie inside the ellipse with centre (cx, cy) and
// radii (rx, ry), on the row whose centre is at height `row_centre`.
struct Columns {
  std::int64_t begin = 0, end = 0;
};

Columns EllipseColumns(double cx, double cy, double rx, double ry, double row_centre) {
  if (rx <= 0 || ry <= 0) return {};
  const double dy = (row_centre - cy) / ry;
  const double rest = 1.0 - dy * dy;
  if (rest <= 0) return {};
  const double half = rx * std::sqrt(rest);
  return {static_cast<std::int64_t>(std::ceil(cx - half - 0.5)),
          static_cast<std::int64_t>(std::floor(cx + half - 0.5)) + 1};
}

}  // namespace

void FillFramedEllipse(const Target& target, const Bounds& bounds, std::int64_t pen_width, std::uint32_t pen,
                       std::uint32_t brush) {
  const Box visible = Intersect(target.clip, bounds);
  if (visible.Empty()) return;
  // Every value here stays below 2^33 in magnitude, far inside a double's exact integers.
  const double rx = static_cast<double>(bounds.Width()) / 2;
  const double ry = static_cast<double>(bounds.Height()) / 2;
  const double cx = static_cast<double>(bounds.left) + rx;
  const double cy = static_cast<double>(bounds.top) + ry;
  const double inner_rx = rx - static_cast<double>(pen_width);
  const double inner_ry = ry - static_cast<double>(pen_width);
  for (int y = visible.top; y < visible.bottom; ++y) {
    const double row_centre = y + 0.5;
    const Columns outer = EllipseColumns(cx, cy, rx, ry, row_centre);
    const Columns inner = EllipseColumns(cx, cy, inner_rx, inner_ry, row_centre);
    if (inner.begin >= inner.end) {
      FillSpan(target, y, outer.begin, outer.end, pen);
      continue;
    }
    FillSpan(target, y, outer.begin, inner.begin, pen);
    FillSpan(target, y, inner.begin, inner.end, brush);
    FillSpan(target, y, inner.end, outer.end, pen);
  }
}

}  // namespace platform::raster
