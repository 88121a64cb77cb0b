#pragma once

// Sprite blits queued over a frame and drawn at its end, touching only the pixels that show.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/canvas/raster.h"
#include "platform/canvas/sprites.h"

namespace platform {

// One queued blit: a kept sprite, where it lands and the clip it was drawn under.
struct SpriteDraw {
  std::size_t sprite;
  raster::Bounds bounds;
  raster::Box clip;
  bool operator==(const SpriteDraw&) const = default;
};

// Draws a queue of blits exactly as blitting each in turn would, bit for bit, at the cost of the
// pixels that show rather than of every sprite in full. A pixel that a later sprite's opaque
// inside overwrites ends up the same whatever was blended onto it before, so the earlier blits
// may leave it alone. Walking the queue from the last blit to the first, each row keeps the
// spans that later opaque insides already cover, and each blit keeps only the segments of its
// rows outside them; the segments are then drawn from the first blit to the last, each pixel
// blended as the blit would. A crowd of avatars that covers the window many times over costs
// about one covering.
class SpriteQueueResolver {
 public:
  void Resolve(std::span<const SpriteDraw> draws, const EllipseSpriteCache& sprites, std::uint32_t* pixels, int width,
               int height);

 private:
  struct Span {
    int begin, end;
  };
  // Buffer columns [begin, end) of row y, to take from the blit `draw`.
  struct Segment {
    std::uint32_t draw;
    int y, begin, end;
  };

  void Prepare(int width, int height);
  // The parts of [begin, end) that row y's covered spans leave, appended to the segments; false
  // when they leave none.
  bool KeepUncovered(std::uint32_t draw, int y, int begin, int end);
  void Cover(int y, int begin, int end);

  // Whether row y's covered spans leave nothing of [begin, end).
  bool Hidden(int y, int begin, int end) const { return longest_[static_cast<std::size_t>(y)].Holds(begin, end); }

  struct LongestSpan {
    int begin = 0, end = 0;
    bool Holds(int from, int to) const { return begin <= from && end >= to; }
  };

  int width_ = 0;
  int full_rows_ = 0;
  std::vector<std::vector<Span>> covered_;  // per row: sorted, apart from each other
  // Per row, the longest of its covered spans, side by side so that a whole blit hidden under
  // them is told in a few compares a row.
  std::vector<LongestSpan> longest_;
  std::vector<Segment> segments_;
};

}  // namespace platform
