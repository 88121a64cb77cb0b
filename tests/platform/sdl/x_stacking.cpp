/*
 * Compares two SDL windows by their places in the X root window's child list, read afresh from the
 * server.
 */
#include "tests/platform/sdl/x_stacking.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

namespace {

bool InfoOf(SDL_Window* window, SDL_SysWMinfo& info) {
  // SDL reads this version to learn the struct's layout, so it must be set before the query.
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

bool IsAbove(SDL_Window* upper, SDL_Window* lower) {
  SDL_SysWMinfo up_info, low_info;
  if (!InfoOf(upper, up_info) || !InfoOf(lower, low_info)) return false;
  Display* display = up_info.info.x11.display;
  // Waits until the server has handled requests already sent on this connection; False keeps
  // queued events.
  XSync(display, False);
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
  // Bottom first.
  const std::vector<::Window> order(children, children + count);
  XFree(children);
  const auto up = std::find(order.begin(), order.end(), up_info.info.x11.window);
  const auto low = std::find(order.begin(), order.end(), low_info.info.x11.window);
  // A window that isn't a direct child of the root, such as one reparented into a frame, gives
  // false.
  return up != order.end() && low != order.end() && up > low;
}
