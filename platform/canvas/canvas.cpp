#include "platform/canvas/canvas.h"

#include <algorithm>
#include <climits>

#include "platform/canvas/raster.h"
#include "platform/canvas/sprites.h"

namespace platform {
namespace {

// 8192 x 8192 pixels already take 256 MiB; a mistaken size must not ask for more.
constexpr int kMaxSide = 8192;
constexpr Rect kEverything{INT_MIN, INT_MIN, INT_MAX, INT_MAX};

int ClampSide(int side) { return std::clamp(side, 0, kMaxSide); }

// GDI draws a pen of width 0 as one pixel wide.
std::int64_t PenWidth(const Pen& pen) { return std::max(pen.width, 1); }

raster::Target MakeTarget(std::uint32_t* pixels, int width, int height, const Rect& clip) {
  return {pixels, width, raster::ClipBox(clip, width, height)};
}

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(ClampSide(width)),
      height_(ClampSide(height)),
      pixels_(static_cast<std::size_t>(width_) * height_),
      clip_(kEverything),
      sprites_(std::make_unique<SpriteCache>()) {}

Canvas::~Canvas() = default;

void Canvas::Resize(int width, int height) {
  width = ClampSide(width);
  height = ClampSide(height);
  if (width == width_ && height == height_) return;
  decltype(pixels_) resized(static_cast<std::size_t>(width) * height);
  const int kept_width = std::min(width, width_);
  const int kept_height = std::min(height, height_);
  for (int y = 0; y < kept_height; ++y) {
    std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_, kept_width,
                resized.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  pixels_ = std::move(resized);
  width_ = width;
  height_ = height;
  ++generation_;
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
  ++generation_;
  raster::FillFramedRect(MakeTarget(pixels_.data(), width_, height_, clip_), raster::Normalised(x1, y1, x2, y2),
                         PenWidth(pen), raster::ToPixel(pen.color), raster::ToPixel(brush.color));
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
  ++generation_;
  const raster::Target target = MakeTarget(pixels_.data(), width_, height_, clip_);
  const raster::Bounds bounds = raster::Normalised(x1, y1, x2, y2);
  // Off-screen avatars are common and must cost nothing, not even a sprite render.
  if (bounds.Width() == 0 || bounds.Height() == 0 || raster::Intersect(target.clip, bounds).Empty()) return;
  const std::uint32_t pen_pixel = raster::ToPixel(pen.color);
  const std::uint32_t brush_pixel = raster::ToPixel(brush.color);
  if (SpriteCache::Fits(bounds)) {
    sprites_->DrawEllipse(target, bounds, PenWidth(pen), pen_pixel, brush_pixel);
  } else {
    raster::FillFramedEllipse(target, bounds, PenWidth(pen), pen_pixel, brush_pixel);
  }
}

void Canvas::SetClip(const Rect& clip) { clip_ = clip; }

void Canvas::ResetClip() { clip_ = kEverything; }

std::uint32_t Canvas::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  // Text drawn through cairo may leave the unused top byte set.
  return pixels_[static_cast<std::size_t>(y) * width_ + x] & 0xFFFFFFu;
}

}  // namespace platform
