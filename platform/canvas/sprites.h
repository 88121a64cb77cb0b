#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/canvas/ellipse_render.h"
#include "platform/canvas/raster.h"

namespace platform {

// Antialiased ellipses rendered once per look and blitted from then on: an avatar keeps its
// size, pen and brush from frame to frame, and a blit costs a small fraction of a render.
// Bounded in entries and bytes, so a stream of odd sizes replaces sprites instead of piling up.
class EllipseSpriteCache {
 public:
  // Larger ellipses are drawn directly; a sprite of this side already takes 16 MiB.
  static constexpr std::int64_t kMaxSide = 2048;
  static constexpr std::size_t kMaxEntries = 64;
  static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

  static bool Fits(const raster::Bounds& bounds) { return bounds.Width() <= kMaxSide && bounds.Height() <= kMaxSide; }

  // The look of the ellipse inscribed in `bounds` (which must fit), its outline `pen_width` wide.
  static EllipseLook LookOf(const raster::Bounds& bounds, std::int64_t pen_width, std::uint32_t pen,
                            std::uint32_t brush);

  // That ellipse, blitted at once.
  void DrawEllipse(const raster::Target& target, const raster::Bounds& bounds, std::int64_t pen_width,
                   std::uint32_t pen, std::uint32_t brush);

  static constexpr std::size_t kNotKept = static_cast<std::size_t>(-1);
  // Where the sprite of `look` is kept, or kNotKept.
  std::size_t Lookup(const EllipseLook& look);
  // Renders the sprite of `look` and keeps it, making room by dropping the least recently used
  // ones; `evicted` tells whether any went, which moves the others to new places.
  std::size_t Add(const EllipseLook& look, bool& evicted);

  // One row's layout: transparent outside [begin, end), opaque inside [opaqueBegin, opaqueEnd).
  struct RowSpans {
    int begin, opaqueBegin, opaqueEnd, end;
  };

  struct Sprite {
    EllipseLook key;
    std::vector<std::uint32_t> pixels;  // premultiplied 0xAARRGGBB, row after row
    std::vector<RowSpans> rows;
    std::uint64_t lastUse = 0;
    std::size_t Bytes() const { return pixels.size() * sizeof(std::uint32_t); }
  };

  const Sprite& At(std::size_t index) const { return sprites_[index]; }

 private:
  const Sprite& Find(const EllipseLook& key);
  // Whether any sprite had to go.
  bool MakeRoomFor(std::size_t bytes);

  std::vector<Sprite> sprites_;
  std::size_t bytes_ = 0;
  std::size_t last_hit_ = 0;
  std::uint64_t uses_ = 0;
};

// Sprite columns [from, to) of row `row` blended onto `dst_row`, the sprite's column 0 landing on
// buffer column `left`: exactly the pixels a blit writes there.
void BlitRow(const EllipseSpriteCache::Sprite& sprite, int row, std::uint32_t* dst_row, std::int64_t left, int from,
             int to);

struct Canvas::SpriteCache : EllipseSpriteCache {};

}  // namespace platform
