#pragma once

// The program's icon: the player's own circle, green with its red outline, on a transparent
// square. The window shows it and the build writes it as the PNG files the desktop's menus show,
// so the two cannot drift apart.
#include <cstdint>
#include <vector>

namespace app {

// `size` rows of `size` pixels, 0xAARRGGBB with straight (not premultiplied) alpha.
std::vector<std::uint32_t> DrawGameIcon(int size);

}  // namespace app
