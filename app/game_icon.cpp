#include "game_icon.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/ellipse_render.h"

namespace app {
namespace {

// The local avatar's colours, as 0xRRGGBB.
constexpr std::uint32_t kFill = 0x008000;
constexpr std::uint32_t kOutline = 0xFF0000;

// Premultiplied alpha back to straight alpha, which window systems and PNG files take.
std::uint32_t Unpremultiplied(std::uint32_t pixel) {
  const std::uint32_t alpha = pixel >> 24;
  if (alpha == 0) return 0;
  if (alpha == 0xFF) return pixel;
  auto whole = [&](int shift) {
    return std::min<std::uint32_t>(((pixel >> shift) & 0xFF) * 255 / alpha, 255) << shift;
  };
  return (alpha << 24) | whole(16) | whole(8) | whole(0);
}

}  // namespace

std::vector<std::uint32_t> DrawGameIcon(int size) {
  // The avatar's 2 px pen on its 65 px circle would vanish at menu sizes: a bolder outline. A
  // pixel of margin all round, so the antialiased edge is not cut by the square's sides.
  const int outline = std::max(2, static_cast<int>(std::lround(size * 3.0 / 64)));
  const int circle = size - 2;
  const std::vector<std::uint32_t> sprite = platform::RenderEllipse({circle, circle, outline, kOutline, kFill});
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
  for (int y = 0; y < circle; ++y) {
    for (int x = 0; x < circle; ++x) {
      argb[static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x + 1)] =
          Unpremultiplied(
              sprite[static_cast<std::size_t>(y) * static_cast<std::size_t>(circle) + static_cast<std::size_t>(x)]);
    }
  }
  return argb;
}

}  // namespace app
