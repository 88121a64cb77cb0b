#pragma once

// Antialiasing by exact area: how much of each pixel a polygon covers, from its edges alone.
// Each edge adds, to the cells of every row it crosses, the signed area between it and the
// row's right end; summing a row's cells from the left then gives each pixel its covered area.

#include <span>
#include <vector>

namespace platform::raster {

struct Point {
  double x, y;
};

// A width x height grid of pixels, each one unit square, (0, 0) the top-left corner of the first.
class CoverageGrid {
 public:
  CoverageGrid(int width, int height);

  // Adds `sign` (+1 or -1) times the area of the polygon inside each pixel. The polygon must not
  // cross itself; points off the grid are moved onto its border. Areas add up linearly, so
  // adding a polygon and subtracting one inside it, of the same orientation, leaves the ring
  // between them.
  void AddPolygon(std::span<const Point> polygon, float sign);

  // The covered fraction of each pixel, row after row, from 0 to 1 whatever the orientation;
  // the grid's cells become the answer, so the grid is spent.
  std::vector<float> Coverage() &&;

 private:
  void AddEdge(Point from, Point to, float sign);
  float& Cell(int x, int y) { return cells_[static_cast<std::size_t>(y) * stride_ + x]; }

  int width_, height_;
  // Two spare cells a row: an edge on the right border still writes one cell past it.
  int stride_;
  std::vector<float> cells_;
};

}  // namespace platform::raster
