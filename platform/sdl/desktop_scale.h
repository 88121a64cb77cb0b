#pragma once

// The desktop's scale as an X display states it (Xft.dpi); Windows tells its own through the
// window system's DPI awareness instead.
#include "platform/core/desktop_scale.h"

namespace platform {

// The scale of the desktop on the X display of DISPLAY; 1 when there is none to ask.
double DesktopScale();

}  // namespace platform
