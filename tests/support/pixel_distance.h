#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// The largest difference between two 0xRRGGBB pixels in any one channel: how far apart two ways
// of drawing the same thing may be where rounding or antialiasing differs.
inline int ChannelDistance(std::uint32_t a, std::uint32_t b) {
  int distance = 0;
  for (int shift : {0, 8, 16}) {
    distance =
        std::max(distance, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return distance;
}
