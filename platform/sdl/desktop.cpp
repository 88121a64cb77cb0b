// The desktop on Linux: SDL2 windows.
#include "platform/core/desktop.h"
#include "platform/sdl/window_system.h"

#include <cstdlib>

namespace platform {

// X11 is reached through DISPLAY, Wayland through WAYLAND_DISPLAY or the runtime directory that
// holds its socket. With none of them SDL could only fail, and the Wayland library would first
// complain about the runtime directory on standard error.
bool HasGraphicalSession() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

std::unique_ptr<Desktop> OpenDesktop(EventLoop& loop) { return std::make_unique<SdlWindowSystem>(loop); }

}  // namespace platform
