/*
 * Takes the X11 window and display out of an SDL window and talks to the server through Xlib.
 * Stacking order and refused requests go over SDL's own connection, while the close request goes
 * over a separate one, so that it reaches SDL from outside.
 */
#include "tests/platform/sdl/x_server.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

namespace {

bool InfoOf(SDL_Window* window, SDL_SysWMinfo& info) {
  // SDL reads the version to know the struct's layout, so it must be set before the call. The x11
  // fields mean something only if the subsystem is X11.
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

bool IsAbove(SDL_Window* upper, SDL_Window* lower) {
  SDL_SysWMinfo up_info, low_info;
  if (!InfoOf(upper, up_info) || !InfoOf(lower, low_info)) return false;
  Display* display = up_info.info.x11.display;
  // Makes the server carry out raises still queued on this connection before the order is read;
  // False keeps pending events for SDL.
  XSync(display, False);
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  // Lists direct children of the root only; a window reparented into a frame is not found and
  // gives false.
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
  // Bottom first.
  const std::vector<::Window> order(children, children + count);
  XFree(children);
  const auto up = std::find(order.begin(), order.end(), up_info.info.x11.window);
  const auto low = std::find(order.begin(), order.end(), low_info.info.x11.window);
  return up != order.end() && low != order.end() && up > low;
}

bool SendCloseRequestThroughTheXServer(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!InfoOf(window, info)) return false;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = info.info.x11.window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server sends the event to the client that created the window,
  // here SDL's connection.
  const bool sent = XSendEvent(display, info.info.x11.window, False, NoEventMask, &event) != 0;
  XSync(display, False);
  XCloseDisplay(display);
  return sent;
}

bool AskAboutAWindowThatHasGone(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!InfoOf(window, info)) return false;
  Display* display = info.info.x11.display;
  const ::Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(display, gone);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, gone, &attributes);
  ::Window child = 0;
  int x = 0, y = 0;
  XTranslateCoordinates(display, gone, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  // Waits until the server has answered everything, so both errors have reached the handler before
  // the caller stops capturing stderr.
  XSync(display, False);
  return true;
}
