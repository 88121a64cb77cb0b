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

  // The ellipse inscribed in `bounds` (which must fit), its outline `penWidth` wide.
  void DrawEllipse(const raster::Target& target, const raster::Bounds& bounds, std::int64_t pen_width,
                   std::uint32_t pen, std::uint32_t brush);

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

 private:
  const Sprite& Find(const EllipseLook& key);
  void MakeRoomFor(std::size_t bytes);

  std::vector<Sprite> sprites_;
  std::size_t bytes_ = 0;
  std::size_t last_hit_ = 0;
  std::uint64_t uses_ = 0;
};

struct Canvas::SpriteCache : EllipseSpriteCache {};

}  // namespace platform
