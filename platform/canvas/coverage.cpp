#include "platform/canvas/coverage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace platform::raster {
namespace {

// The coordinate moved onto [0, size]; not a number (which no caller should make) lands on 0,
// where fmax puts it, instead of reaching an index.
double OnGrid(double value, int size) { return std::fmin(std::fmax(value, 0.0), static_cast<double>(size)); }

}  // namespace

CoverageGrid::CoverageGrid(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      stride_(width_ + 2),
      cells_(static_cast<std::size_t>(stride_) * height_, 0.0f) {}

void CoverageGrid::AddPolygon(std::span<const Point> polygon, float sign) {
  auto on_grid = [&](Point p) { return Point{OnGrid(p.x, width_), OnGrid(p.y, height_)}; };
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    AddEdge(on_grid(polygon[i]), on_grid(polygon[(i + 1) % polygon.size()]), sign);
  }
}

void CoverageGrid::AddEdge(Point from, Point to, float sign) {
  if (from.y == to.y) return;  // a horizontal edge bounds no area of any row
  // Walked downwards; an upward edge counts negatively.
  float direction = sign;
  if (from.y > to.y) {
    std::swap(from, to);
    direction = -direction;
  }
  const double dx_dy = (to.x - from.x) / (to.y - from.y);
  double x = from.x;
  const int last_row = std::min(height_, static_cast<int>(std::ceil(to.y)));
  for (int y = static_cast<int>(from.y); y < last_row; ++y) {
    // The piece of the edge inside this row: height `dy`, from x to x_next.
    const double dy = std::min<double>(y + 1, to.y) - std::max<double>(y, from.y);
    // Both ends lie on the grid, so every point between them does; the clamp undoes rounding.
    const double x_next = OnGrid(x + dx_dy * dy, width_);
    const float d = static_cast<float>(dy) * direction;
    const double left = std::min(x, x_next), right = std::max(x, x_next);
    const double left_floor = std::floor(left), right_ceil = std::ceil(right);
    const int first = static_cast<int>(left_floor), end = static_cast<int>(right_ceil);
    if (end <= first + 1) {
      // Within one pixel: its share is the part left of the piece's mean x.
      const auto mean = static_cast<float>(0.5 * (x + x_next) - left_floor);
      Cell(first, y) += d - d * mean;
      Cell(first + 1, y) += d * mean;
    } else {
      // Across several pixels: the area under the piece grows linearly between the first and
      // the last pixel, quadratically inside those two.
      const auto per_pixel = static_cast<float>(1.0 / (right - left));
      const auto left_frac = static_cast<float>(left - left_floor);
      const float first_area = 0.5f * per_pixel * (1 - left_frac) * (1 - left_frac);
      const auto right_frac = static_cast<float>(right - right_ceil + 1);
      const float last_area = 0.5f * per_pixel * right_frac * right_frac;
      Cell(first, y) += d * first_area;
      if (end == first + 2) {
        Cell(first + 1, y) += d * (1 - first_area - last_area);
      } else {
        const float second_area = per_pixel * (1.5f - left_frac);
        Cell(first + 1, y) += d * (second_area - first_area);
        for (int column = first + 2; column < end - 1; ++column) Cell(column, y) += d * per_pixel;
        const float before_last = second_area + static_cast<float>(end - first - 3) * per_pixel;
        Cell(end - 1, y) += d * (1 - before_last - last_area);
      }
      Cell(end, y) += d * last_area;
    }
    x = x_next;
  }
}

std::vector<float> CoverageGrid::Coverage() && {
  // Row y's sums go to y * width_, never past the cells of row y still to be read.
  for (int y = 0; y < height_; ++y) {
    float sum = 0;
    for (int x = 0; x < width_; ++x) {
      sum += cells_[static_cast<std::size_t>(y) * stride_ + x];
      cells_[static_cast<std::size_t>(y) * width_ + x] = std::min(std::abs(sum), 1.0f);
    }
  }
  cells_.resize(static_cast<std::size_t>(width_) * height_);
  return std::move(cells_);
}

}  // namespace platform::raster
