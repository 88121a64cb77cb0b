#include "platform/canvas/blend.h"

#include <bit>

namespace platform::raster {

namespace {

// v / 255 rounded to the nearest integer, for v up to 255 * 255.
std::uint32_t DivideBy255(std::uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

std::uint32_t Mix(std::uint32_t under, std::uint32_t pixel, std::uint32_t opacity) {
  const std::uint32_t keep = 255 - opacity;
  std::uint32_t mixed = 0;
  for (const int shift : {0, 8, 16}) {
    mixed |= DivideBy255((under >> shift & 0xFF) * keep + (pixel >> shift & 0xFF) * opacity) << shift;
  }
  return mixed;
}

}  // namespace

void BlendRect(const Target& target, const Bounds& bounds, std::uint32_t pixel, std::uint32_t opacity) {
  const Box visible = Intersect(target.clip, bounds);
  if (visible.Empty()) return;
  // Byte by byte, which compilers turn into vector code: a translucent panel is drawn every
  // frame. In memory a 0x00RRGGBB pixel is blue, green, red, and the unused byte, which stays 0.
  static_assert(std::endian::native == std::endian::little);
  const auto keep = static_cast<std::uint16_t>(255 - opacity);
  const std::uint16_t added[4] = {static_cast<std::uint16_t>((pixel & 0xFF) * opacity + 128),
                                  static_cast<std::uint16_t>((pixel >> 8 & 0xFF) * opacity + 128),
                                  static_cast<std::uint16_t>((pixel >> 16 & 0xFF) * opacity + 128), 128};
  const int bytes = (visible.right - visible.left) * 4;
  for (int y = visible.top; y < visible.bottom; ++y) {
    auto* row = reinterpret_cast<std::uint8_t*>(target.Row(y) + visible.left);
    for (int i = 0; i < bytes; i += 4) {
      for (int channel = 0; channel < 4; ++channel) {
        const auto sum = static_cast<std::uint16_t>(row[i + channel] * keep + added[channel]);
        row[i + channel] = static_cast<std::uint8_t>((sum + (sum >> 8)) >> 8);
      }
    }
  }
}

void BlendCoverage(const Target& target, const Bounds& bounds, const std::uint8_t* coverage, std::uint32_t pixel) {
  const Box visible = Intersect(target.clip, bounds);
  for (int y = visible.top; y < visible.bottom; ++y) {
    const std::uint8_t* row_coverage = coverage + (y - bounds.top) * bounds.Width() + (visible.left - bounds.left);
    std::uint32_t* row = target.Row(y) + visible.left;
    for (int i = 0; i < visible.right - visible.left; ++i) {
      // Most of a line of text is the space between its glyphs.
      if (row_coverage[i] != 0) row[i] = Mix(row[i], pixel, row_coverage[i]);
    }
  }
}

}  // namespace platform::raster
