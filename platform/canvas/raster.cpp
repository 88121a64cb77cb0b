#include "platform/canvas/raster.h"

#include <cmath>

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
