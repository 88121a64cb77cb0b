#pragma once

// The canvas's antialiased ellipse, rendered into a sprite of its own: our own rasteriser, the
// same on every build, with no graphics library underneath.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {

// An ellipse inscribed in a width x height box (both at least 1), its outline `penWidth` wide
// (at least 1) inside the box, in 0x00RRGGBB colours.
struct EllipseLook {
  int width, height, penWidth;
  std::uint32_t pen, brush;
  bool operator==(const EllipseLook&) const = default;
};

// A pen at least half the smaller side wide leaves no inside: the whole ellipse takes the pen.
inline bool IsSolid(const EllipseLook& look) { return 2 * look.penWidth >= std::min(look.width, look.height); }

// width x height premultiplied 0xAARRGGBB pixels, row after row. The brush fills the ellipse
// along the middle of the pen's path and the pen is laid over it, each pixel weighted by the
// exact area each covers, so edges blend like any antialiased vector drawing. The four quarters
// are mirror images of each other.
std::vector<std::uint32_t> RenderEllipse(const EllipseLook& look);

}  // namespace platform
