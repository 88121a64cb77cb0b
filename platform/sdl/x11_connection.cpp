#include "platform/sdl/x11_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace platform {

std::unique_ptr<X11Connection> X11Connection::Of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return std::unique_ptr<X11Connection>(new X11Connection(info.info.x11.display));
}

bool X11Connection::HasInput() { return XPending(static_cast<Display*>(display_)) > 0; }

bool X11Connection::Wait(int millis) {
  // Events another Xlib call read while waiting for its reply sit in Xlib's queue, and the
  // connection shows nothing of them.
  if (HasInput()) return true;
  pollfd connection{ConnectionNumber(static_cast<Display*>(display_)), POLLIN, 0};
  // Interrupted by a signal counts as woken: SDL turns SIGINT and SIGTERM into a quit request,
  // which its pump delivers.
  return poll(&connection, 1, millis) != 0;
}

}  // namespace platform
