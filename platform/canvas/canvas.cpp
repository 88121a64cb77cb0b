#include "platform/canvas/canvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/canvas/blend.h"
#include "platform/canvas/raster.h"
#include "platform/canvas/sprite_queue.h"
#include "platform/canvas/sprites.h"

namespace platform {
namespace {

// 8192 x 8192 pixels already take 256 MiB; a mistaken size must not ask for more.
constexpr int kMaxSide = 8192;
constexpr Rect kEverything{INT_MIN, INT_MIN, INT_MAX, INT_MAX};

int ClampSide(int side) { return std::clamp(side, 0, kMaxSide); }

// cairo keeps coordinates in 24.8 fixed point, and no text this far out can reach any buffer.
constexpr int kFarAway = 1 << 22;
constexpr double kMinTextSize = 1, kMaxTextSize = 4096;
// A monospace glyph is 0.6 em wide; a quarter em per character overestimates what fits.
constexpr double kNarrowestAdvance = 0.25;
// What a line's glyphs may cover, in ems: its height, and its width per UTF-16 unit, room for
// the widest letters of a proportional font and a double-width glyph of a monospace one.
constexpr double kLineHeight = 1.5;
constexpr double kWidestAdvance = 1.25;

// GDI draws a pen of width 0 as one pixel wide.
std::int64_t PenWidth(const Pen& pen) { return std::max(pen.width, 1); }

raster::Target MakeTarget(std::uint32_t* pixels, int width, int height, const Rect& clip) {
  return {pixels, width, raster::ClipBox(clip, width, height)};
}

// A framed rectangle as drawn under its clip. Over the whole canvas it is a frame's clear: whatever
// was drawn before it is hidden.
struct FramedRect {
  raster::Bounds bounds;
  std::int64_t penWidth;
  std::uint32_t pen, brush;
  raster::Box clip;
  bool operator==(const FramedRect&) const = default;

  void Draw(std::uint32_t* pixels, int width) const {
    raster::FillFramedRect({pixels, width, clip}, bounds, penWidth, pen, brush);
  }
};

// What was drawn over a whole frame before its pixels were: a rectangle (a window repainting where
// a control moved) or blits, in the order they came.
struct Overlay {
  std::optional<FramedRect> rect;
  std::vector<SpriteDraw> draws;
};

// Drawing not yet on the pixels: possibly a clear, then blits over it.
struct PendingFrame {
  std::optional<FramedRect> clear;
  std::vector<SpriteDraw> draws;

  bool Empty() const { return !clear && draws.empty(); }
  bool operator==(const PendingFrame&) const = default;
  void Reset() {
    clear.reset();
    draws.clear();
  }
};

}  // namespace

struct Canvas::Queue {
  PendingFrame pending;
  // What the pixels show when `showsFrame`: a frame that began with a clear, whole and touched by
  // nothing since; drawn only once its pixels are read (`shownDrawn`), so that frames nobody looks
  // at (a replay checking every 60th, a seek) cost only their comparison.
  PendingFrame shown;
  bool showsFrame = false;
  bool shownDrawn = true;
  // Drawn over `shown` before it was drawn; the pixels then show more than the frame.
  std::vector<Overlay> overlays;
  SpriteQueueResolver resolver;
};

Canvas::Canvas(int width, int height)
    : width_(ClampSide(width)),
      height_(ClampSide(height)),
      pixels_(static_cast<std::size_t>(width_) * height_),
      clip_(kEverything),
      sprites_(std::make_unique<SpriteCache>()),
      queue_(std::make_unique<Queue>()) {}

Canvas::~Canvas() = default;

void Canvas::SetDrawingMode(DrawingMode mode) {
  Flush();
  mode_ = mode;
}

void Canvas::Settle() const {
  Queue& queue = *queue_;
  PendingFrame& pending = queue.pending;
  if (pending.Empty()) return;
  // The same frame again: the pixels are, or will be, what it would draw.
  if (pending.clear && queue.showsFrame && queue.overlays.empty() && pending == queue.shown) {
    pending.Reset();
    return;
  }
  ++generation_;
  if (pending.clear) {
    // A whole frame: it hides whatever came before, drawn or not.
    std::swap(queue.shown, pending);
    pending.Reset();
    queue.overlays.clear();
    queue.showsFrame = true;
    queue.shownDrawn = false;
    return;
  }
  // Blits over a whole frame not drawn yet wait with it.
  if (FrameWaits()) {
    queue.overlays.push_back({std::nullopt, std::move(pending.draws)});
    pending.Reset();
    return;
  }
  // Blits over what the pixels show: that goes first.
  DrawShownFrame();
  queue.resolver.Resolve(pending.draws, *sprites_, pixels_.data(), width_, height_);
  queue.showsFrame = false;
  pending.Reset();
}

void Canvas::DrawShownFrame() const {
  Queue& queue = *queue_;
  if (queue.shownDrawn || !queue.showsFrame) return;
  queue.shownDrawn = true;
  queue.shown.clear->Draw(pixels_.data(), width_);
  queue.resolver.Resolve(queue.shown.draws, *sprites_, pixels_.data(), width_, height_);
  if (queue.overlays.empty()) return;
  for (const Overlay& overlay : queue.overlays) {
    if (overlay.rect) overlay.rect->Draw(pixels_.data(), width_);
    queue.resolver.Resolve(overlay.draws, *sprites_, pixels_.data(), width_, height_);
  }
  queue.overlays.clear();
  // The pixels show more than the frame: the same frame again must be drawn.
  queue.showsFrame = false;
}

bool Canvas::FrameWaits() const {
  const Queue& queue = *queue_;
  return mode_ == DrawingMode::kDeferred && queue.showsFrame && !queue.shownDrawn;
}

void Canvas::Flush() const {
  Settle();
  DrawShownFrame();
}

void Canvas::TouchPixels() {
  Flush();
  queue_->showsFrame = false;
  ++generation_;
}

std::uint64_t Canvas::Generation() const {
  Settle();
  return generation_;
}

const std::uint32_t* Canvas::Pixels() const {
  Flush();
  return pixels_.data();
}

std::uint32_t* Canvas::Pixels() {
  TouchPixels();
  return pixels_.data();
}

void Canvas::Resize(int width, int height) {
  width = ClampSide(width);
  height = ClampSide(height);
  if (width == width_ && height == height_) return;
  TouchPixels();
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
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
  const raster::Target target = MakeTarget(pixels_.data(), width_, height_, clip_);
  const raster::Bounds bounds = raster::Normalised(x1, y1, x2, y2);
  const raster::Box drawn = raster::Intersect(target.clip, bounds);
  const bool covers_all = !drawn.Empty() && drawn == raster::Box{0, 0, width_, height_};
  if (covers_all) system_text_.Clear();
  if (mode_ == DrawingMode::kDeferred && covers_all) {
    queue_->pending.Reset();
    queue_->pending.clear =
        FramedRect{bounds, PenWidth(pen), raster::ToPixel(pen.color), raster::ToPixel(brush.color), target.clip};
    return;
  }
  // Over a whole frame not drawn yet (a window repainting where a control moved), it waits too.
  Settle();
  if (!drawn.Empty() && FrameWaits()) {
    queue_->overlays.push_back(
        {FramedRect{bounds, PenWidth(pen), raster::ToPixel(pen.color), raster::ToPixel(brush.color), target.clip}, {}});
    ++generation_;
    return;
  }
  TouchPixels();
  raster::FillFramedRect(target, bounds, PenWidth(pen), raster::ToPixel(pen.color), raster::ToPixel(brush.color));
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (mode_ == DrawingMode::kImmediate) ++generation_;
  const raster::Target target = MakeTarget(pixels_.data(), width_, height_, clip_);
  const raster::Bounds bounds = raster::Normalised(x1, y1, x2, y2);
  // Off-screen avatars are common and must cost nothing, not even a sprite render.
  if (bounds.Width() == 0 || bounds.Height() == 0 || raster::Intersect(target.clip, bounds).Empty()) return;
  const std::uint32_t pen_pixel = raster::ToPixel(pen.color);
  const std::uint32_t brush_pixel = raster::ToPixel(brush.color);
  if (!SpriteCache::Fits(bounds)) {
    TouchPixels();
    raster::FillFramedEllipse(target, bounds, PenWidth(pen), pen_pixel, brush_pixel);
    return;
  }
  if (mode_ == DrawingMode::kImmediate) {
    sprites_->DrawEllipse(target, bounds, PenWidth(pen), pen_pixel, brush_pixel);
    return;
  }
  const EllipseLook look = EllipseSpriteCache::LookOf(bounds, PenWidth(pen), pen_pixel, brush_pixel);
  std::size_t sprite = sprites_->Lookup(look);
  if (sprite == EllipseSpriteCache::kNotKept) {
    // Making room may drop a sprite the queue still blits.
    Flush();
    bool evicted = false;
    sprite = sprites_->Add(look, evicted);
    // The shown frame's sprites may have moved: it can no longer be recognised.
    if (evicted) queue_->showsFrame = false;
  }
  queue_->pending.draws.push_back({sprite, bounds, target.clip});
}

void Canvas::TranslucentRectangle(int x1, int y1, int x2, int y2, std::uint8_t opacity) {
  const raster::Target target = MakeTarget(pixels_.data(), width_, height_, clip_);
  const raster::Bounds bounds = raster::Normalised(x1, y1, x2, y2);
  if (opacity == 0 || raster::Intersect(target.clip, bounds).Empty()) return;
  TouchPixels();
  raster::BlendRect(target, bounds, raster::ToPixel(brush.color), opacity);
}

void Canvas::BlendCoverage(int x, int y, int width, int height, std::span<const std::uint8_t> coverage, Color color) {
  if (width <= 0 || height <= 0 ||
      coverage.size() / static_cast<std::size_t>(width) < static_cast<std::size_t>(height)) {
    return;
  }
  const raster::Target target = MakeTarget(pixels_.data(), width_, height_, clip_);
  const raster::Bounds bounds{x, y, static_cast<std::int64_t>(x) + width, static_cast<std::int64_t>(y) + height};
  if (raster::Intersect(target.clip, bounds).Empty()) return;
  TouchPixels();
  raster::BlendCoverage(target, bounds, coverage.data(), raster::ToPixel(color));
}

void Canvas::MarkSystemText(int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  const raster::Bounds bounds{x, y, static_cast<std::int64_t>(x) + width, static_cast<std::int64_t>(y) + height};
  const raster::Box marked = raster::Intersect(raster::ClipBox(clip_, width_, height_), bounds);
  system_text_.Mark({marked.left, marked.top, marked.right, marked.bottom});
}

void Canvas::Polyline(std::span<const Point> points) {
  const raster::Target target = MakeTarget(pixels_.data(), width_, height_, clip_);
  if (points.empty() || target.clip.Empty()) return;
  TouchPixels();
  const std::uint32_t pixel = raster::ToPixel(pen.color);
  Point from = points.front();
  for (const Point& to : points) {
    raster::DrawLine(target, from.x, from.y, to.x, to.y, pixel);
    from = to;
  }
}

std::optional<Canvas::TextPlacement> Canvas::PlaceText(int x, int y, std::string_view utf8, double pixel_size) const {
  if (utf8.empty() || !(pixel_size >= kMinTextSize && pixel_size <= kMaxTextSize)) return std::nullopt;
  if (std::abs(static_cast<long long>(x)) > kFarAway || std::abs(static_cast<long long>(y)) > kFarAway) {
    return std::nullopt;
  }
  const raster::Box clip = raster::ClipBox(clip_, width_, height_);
  if (clip.Empty() || x >= clip.right) return std::nullopt;
  const auto fitting_units = static_cast<std::size_t>((clip.right - x) / (kNarrowestAdvance * pixel_size)) + 8;
  return TextPlacement{{clip.left, clip.top, clip.right, clip.bottom}, fitting_units};
}

Rect Canvas::LineArea(const TextPlacement& placement, int x, int y, std::size_t units, double pixel_size) const {
  const Rect& clip = placement.clip;
  // PlaceText keeps the corner and the size within bounds that make these sums safe.
  const double width = std::ceil(static_cast<double>(units) * kWidestAdvance * pixel_size) + 1;
  const double height = std::ceil(kLineHeight * pixel_size) + 1;
  Rect area{std::max(clip.left, x), std::max(clip.top, y), static_cast<int>(std::min<double>(clip.right, x + width)),
            static_cast<int>(std::min<double>(clip.bottom, y + height))};
  return area.Empty() ? Rect{} : area;
}

void Canvas::SetClip(const Rect& clip) { clip_ = clip; }

void Canvas::ResetClip() { clip_ = kEverything; }

std::uint32_t Canvas::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  Flush();
  // Text drawn through cairo may leave the unused top byte set.
  return pixels_[static_cast<std::size_t>(y) * width_ + x] & 0xFFFFFFu;
}

}  // namespace platform
