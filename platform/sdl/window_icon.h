#pragma once

#include <cstdint>

namespace platform {

class Window;

// The picture the desktop shows for `window` in its title bar and task switcher: `size` rows of
// `size` pixels, 0xAARRGGBB with straight alpha. Nothing happens to a window without an SDL
// window, nor under Wayland, where the desktop takes the icon from the program's desktop entry.
void SetSdlWindowIcon(const Window& window, const std::uint32_t* argb, int size);

}  // namespace platform
