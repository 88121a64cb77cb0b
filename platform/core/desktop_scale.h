#pragma once

#include <cmath>
#include <string_view>

#include "platform/core/window.h"

namespace platform {

// The client draws in pixels of a 96-dpi display. A denser desktop says how much larger it
// wants programs to be by its font resolution, Xft.dpi among the X resources: 192 means twice
// as large. Windows and their pictures are enlarged by that factor.

inline constexpr double kMinScale = 0.25;
inline constexpr double kMaxScale = 8;

// The scale an X resource manager string asks for: Xft.dpi / 96, never below 1 (a desktop
// that asks for small fonts does not shrink a program), 1 when the string has no usable Xft.dpi.
double ScaleFromXResources(std::string_view resources);

// A requested scale within [kMinScale, kMaxScale]; 1 for anything that is no number.
double ClampScale(double scale);

// Screen pixels for a length in 96-dpi pixels.
inline int ToScreen(int length, double scale) { return static_cast<int>(std::lround(length * scale)); }

// 96-dpi pixels that cover a length in screen pixels.
inline int FromScreen(int length, double scale) { return static_cast<int>(std::ceil(length / scale)); }

// The 96-dpi pixel under a screen pixel.
inline int PointFromScreen(int at, double scale) { return static_cast<int>(std::floor(at / scale)); }

// `place` with a client area no larger than a screen of `screen_width` by `screen_height` pixels
// shows, nor than `most_window` pixels a side, the largest window the system makes, at `scale`:
// a size the system would refuse, or one far past the screen, costs a window nobody can see
// whole and a canvas of that size. Each side keeps at least one pixel.
WindowPlace BoundedToScreen(const WindowPlace& place, int screen_width, int screen_height, int most_window,
                            double scale);

}  // namespace platform
