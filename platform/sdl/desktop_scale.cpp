#include "platform/sdl/desktop_scale.h"

#include <X11/Xlib.h>

namespace platform {

double DesktopScale() {
  // A connection of its own for one look: SDL does not hand out its display before a window exists.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  const char* resources = XResourceManagerString(display);
  const double scale = ScaleFromXResources(resources != nullptr ? resources : "");
  XCloseDisplay(display);
  return scale;
}

}  // namespace platform
