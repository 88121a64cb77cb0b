#pragma once

// Pixel-level helpers shared by the canvas files. Shape bounds arrive as 64-bit values, so that
// any pair of int corners, normalised, has a width and a height without overflow.

#include <algorithm>
#include <cstdint>

#include "platform/canvas/canvas.h"

namespace platform::raster {

// The toolkit writes colours with red in the low byte; the buffer holds 0x00RRGGBB.
inline std::uint32_t ToPixel(Color color) {
  return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

// A shape's bounds with left <= right and top <= bottom, right and bottom exclusive.
struct Bounds {
  std::int64_t left, top, right, bottom;
  std::int64_t Width() const { return right - left; }
  std::int64_t Height() const { return bottom - top; }
  bool operator==(const Bounds&) const = default;
};

inline Bounds Normalised(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Where drawing may land: the clip rectangle cut to the buffer, so every pixel inside is valid.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  bool operator==(const Box&) const = default;
};

// The part of a clip rectangle that lies on a buffer of the given size.
inline Box ClipBox(const Rect& clip, int width, int height) {
  Box box{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, width), std::min(clip.bottom, height)};
  return box.Empty() ? Box{} : box;
}

inline Box Intersect(const Box& box, const Bounds& bounds) {
  Box out;
  out.left = static_cast<int>(std::clamp<std::int64_t>(bounds.left, box.left, box.right));
  out.right = static_cast<int>(std::clamp<std::int64_t>(bounds.right, out.left, box.right));
  out.top = static_cast<int>(std::clamp<std::int64_t>(bounds.top, box.top, box.bottom));
  out.bottom = static_cast<int>(std::clamp<std::int64_t>(bounds.bottom, out.top, box.bottom));
  return out;
}

// A pixel buffer with the box that drawing on it may touch.
struct Target {
  std::uint32_t* pixels;
  int width;
  Box clip;

  std::uint32_t* Row(int y) const { return pixels + static_cast<std::size_t>(y) * width; }
};

// Fills columns [from, to) of row y, cut to the clip box; y must lie inside it.
inline void FillSpan(const Target& target, int y, std::int64_t from, std::int64_t to, std::uint32_t pixel) {
  const std::int64_t begin = std::max<std::int64_t>(from, target.clip.left);
  const std::int64_t end = std::min<std::int64_t>(to, target.clip.right);
  if (begin < end) std::fill(target.Row(y) + begin, target.Row(y) + end, pixel);
}

// The rectangle outlined with a pen of `penWidth` inside its edges and filled inside that.
void FillFramedRect(const Target& target, const Bounds& bounds, std::int64_t pen_width, std::uint32_t pen,
                    std::uint32_t brush);

// The line from (x0, y0) to (x1, y1), both ends included: one pixel in each column (or row, for
// a line steeper than 45 degrees), at the exact line's height rounded to the nearest pixel.
void DrawLine(const Target& target, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
              std::uint32_t pixel);

// The inscribed ellipse without antialiasing, row by row, for ellipses too big to keep as
// sprites; a pixel belongs to it when its centre does.
void FillFramedEllipse(const Target& target, const Bounds& bounds, std::int64_t pen_width, std::uint32_t pen,
                       std::uint32_t brush);

}  // namespace platform::raster
