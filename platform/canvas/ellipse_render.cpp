#include "platform/canvas/ellipse_render.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/canvas/coverage.h"

namespace platform {
namespace {

using raster::CoverageGrid;
using raster::Point;

// Unit vectors (cos t, sin t) for 2^levels + 1 evenly spaced t from 0 to a right angle, made by
// halving angles with square roots alone: + - * / and sqrt round alike on every IEEE machine,
// where sin and cos come from each C library, so every build renders the same sprites.
std::vector<Point> QuarterTurnAngles(int levels) {
  std::vector<Point> angles = {{1, 0}, {0, 1}};
  for (int level = 0; level < levels; ++level) {
    std::vector<Point> halved;
    halved.reserve(angles.size() * 2);
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
      const Point a = angles[i], b = angles[i + 1];
      const double length = std::sqrt((a.x + b.x) * (a.x + b.x) + (a.y + b.y) * (a.y + b.y));
      halved.push_back(a);
      halved.push_back({(a.x + b.x) / length, (a.y + b.y) / length});
    }
    halved.push_back(angles.back());
    angles = std::move(halved);
  }
  return angles;
}

// Tangents at evenly spaced parameters t of (rx cos t, ry sin t) are densest where the curve
// bends most. Between two of them the polygon of tangents strays from the curve, grown by
// `grow`, by about (r + |grow| (r / r_min)^2) dt^2 / 8, r the larger radius: enough of them
// keep that under a hundredth of a pixel.
int AngleLevels(double rx, double ry, double grow) {
  const double larger = std::max(rx, ry), smaller = std::min(rx, ry);
  const double bend = larger + std::abs(grow) * (larger / smaller) * (larger / smaller);
  constexpr double kStray = 0.01, kTau = 6.283185307179586;
  constexpr int kMaxLevels = 10;  // 1025 tangents a quarter, for the flattest ellipses
  int levels = 3;
  while (levels < kMaxLevels) {
    const double step = kTau / (4 << levels);
    if (bend * step * step / 8 <= kStray) break;
    ++levels;
  }
  return levels;
}

// The points p with normal . p <= limit.
struct HalfPlane {
  Point normal;
  double limit;
};

// Where the edges of two half-planes that are not parallel meet.
Point Corner(const HalfPlane& a, const HalfPlane& b) {
  const double det = a.normal.x * b.normal.y - a.normal.y * b.normal.x;
  return {(a.limit * b.normal.y - b.limit * a.normal.y) / det, (a.normal.x * b.limit - b.normal.x * a.limit) / det};
}

bool Holds(const HalfPlane& plane, Point p) { return plane.normal.x * p.x + plane.normal.y * p.y <= plane.limit; }

// The top-left quarter of the ellipse with radii (rx, ry) around `centre`, grown by `grow`: the
// points within `grow` of it, or, when `grow` is negative (and above -min(rx, ry)), the points
// at least -grow inside it; each cut to the quarter of the plane above and left of the centre.
// Both are convex: the intersection of the half-planes behind the ellipse's tangents, each moved
// by `grow` along its normal. Moving tangents rather than points keeps the shrunk ellipse right
// where a thick pen on a flat ellipse folds the inner edge over itself: the tangents there have
// no part in the intersection. Only the quarter's own tangents count, as the nearest point of
// the ellipse to any point of the quarter lies on its own arc.
std::vector<Point> GrownQuarterEllipse(Point centre, double rx, double ry, double grow) {
  const HalfPlane below_centre{{0, 1}, centre.y}, left_of_centre{{1, 0}, centre.x};
  // The half-planes in the order their normals turn, from pointing down to pointing right:
  // each new one can only retire the latest of those before it, never the first.
  std::vector<HalfPlane> boundary = {below_centre};
  auto add = [&](const HalfPlane& plane) {
    while (boundary.size() >= 2 && !Holds(plane, Corner(boundary[boundary.size() - 2], boundary.back()))) {
      boundary.pop_back();
    }
    boundary.push_back(plane);
  };
  for (const Point angle : QuarterTurnAngles(AngleLevels(rx, ry, grow))) {
    // At (-rx cos t, -ry sin t) the outward normal is along -(ry cos t, rx sin t), and the
    // tangent lies rx ry / |that| from the centre.
    const double nx = ry * angle.x, ny = rx * angle.y;
    const double length = std::sqrt(nx * nx + ny * ny);
    const Point normal{-nx / length, -ny / length};
    add({normal, rx * ry / length + grow + normal.x * centre.x + normal.y * centre.y});
  }
  add(left_of_centre);
  std::vector<Point> polygon;
  polygon.reserve(boundary.size());
  for (std::size_t i = 0; i < boundary.size(); ++i)
    polygon.push_back(Corner(boundary[i], boundary[(i + 1) % boundary.size()]));
  return polygon;
}

std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

std::uint32_t ToByte(double value) { return static_cast<std::uint32_t>(value + 0.5); }

// The pen over the brush, each weighted by its coverage, premultiplied.
std::uint32_t Compose(const EllipseLook& look, float pen_area, float brush_area) {
  // Most pixels are wholly outside, wholly pen or wholly brush.
  if (pen_area == 1) return 0xFF000000u | look.pen;
  if (pen_area == 0 && brush_area == 0) return 0;
  if (pen_area == 0 && brush_area == 1) return 0xFF000000u | look.brush;
  const double pen = pen_area, brush = brush_area * (1.0 - pen_area);
  std::uint32_t pixel = ToByte(255 * (pen + brush)) << 24;
  for (int shift : {0, 8, 16})
    pixel |= ToByte(Channel(look.pen, shift) * pen + Channel(look.brush, shift) * brush) << shift;
  return pixel;
}

void MirrorTopLeftQuarter(std::vector<std::uint32_t>& pixels, int width, int height) {
  auto at = [&](int x, int y) -> std::uint32_t& { return pixels[static_cast<std::size_t>(y) * width + x]; };
  for (int y = 0; y < (height + 1) / 2; ++y) {
    for (int x = 0; x < (width + 1) / 2; ++x) {
      const std::uint32_t pixel = at(x, y);
      at(width - 1 - x, y) = pixel;
      at(x, height - 1 - y) = pixel;
      at(width - 1 - x, height - 1 - y) = pixel;
    }
  }
}

}  // namespace

std::vector<std::uint32_t> RenderEllipse(const EllipseLook& look) {
  // Only the top-left quarter is computed. A middle row or column (of an odd side) straddles its
  // edge: the quarter holds one half of each of its pixels, the mirror image of the other, so
  // the area found there counts twice.
  const int quarter_width = (look.width + 1) / 2, quarter_height = (look.height + 1) / 2;
  const Point centre{look.width / 2.0, look.height / 2.0};
  CoverageGrid pen(quarter_width, quarter_height), brush(quarter_width, quarter_height);
  if (IsSolid(look)) {
    pen.AddPolygon(GrownQuarterEllipse(centre, centre.x, centre.y, 0), 1);
  } else {
    // The pen's middle line runs half a pen in from the box, so its outer edge touches the box.
    const double half_pen = look.penWidth / 2.0;
    const double rx = centre.x - half_pen, ry = centre.y - half_pen;
    pen.AddPolygon(GrownQuarterEllipse(centre, rx, ry, half_pen), 1);
    pen.AddPolygon(GrownQuarterEllipse(centre, rx, ry, -half_pen), -1);
    brush.AddPolygon(GrownQuarterEllipse(centre, rx, ry, 0), 1);
  }
  const std::vector<float> pen_area = std::move(pen).Coverage(), brush_area = std::move(brush).Coverage();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(look.width) * look.height, 0);
  for (int y = 0; y < quarter_height; ++y) {
    const float row_halves = (look.height % 2 == 1 && y == quarter_height - 1) ? 2.0f : 1.0f;
    for (int x = 0; x < quarter_width; ++x) {
      const float halves = row_halves * ((look.width % 2 == 1 && x == quarter_width - 1) ? 2.0f : 1.0f);
      const std::size_t cell = static_cast<std::size_t>(y) * quarter_width + x;
      pixels[static_cast<std::size_t>(y) * look.width + x] =
          Compose(look, std::min(pen_area[cell] * halves, 1.0f), std::min(brush_area[cell] * halves, 1.0f));
    }
  }
  MirrorTopLeftQuarter(pixels, look.width, look.height);
  return pixels;
}

}  // namespace platform
