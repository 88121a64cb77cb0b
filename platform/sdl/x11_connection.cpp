#include "platform/sdl/x11_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <csignal>
#include <cstdio>

#include "platform/core/process_end.h"

namespace platform {
namespace {

// The X server has gone: logging out ends it, and so does closing a remote session. Xlib's own
// handler would run the program's shutdown steps against a display that is no more; the process
// ends at once instead, once what must be done before is (a recording's end line).
int OnConnectionLost(Display* display) {
  std::fprintf(stderr, "The connection to the X server %s was lost.\n", DisplayString(display));
  EndProcessAtOnce(1);
}

// Past this many, more protocol errors go unsaid: one that comes on every frame must not fill
// the player's terminal or log.
constexpr int kMostProtocolErrorsSaid = 100;
int protocol_errors_said = 0;

// A request about a window that went before the server saw it fails with a protocol error: the
// window manager's frame as full screen comes and goes, a window closed while SDL still asks
// where it is. Xlib's own handler ends the process for it, and the game with it; the game goes on
// instead, after one line that says what was refused. Xlib asks nothing of the server from here.
int OnProtocolError(Display* display, XErrorEvent* error) {
  if (protocol_errors_said > kMostProtocolErrorsSaid) return 0;
  if (++protocol_errors_said > kMostProtocolErrorsSaid) {
    std::fputs("The X server refused more requests; the game goes on and says no more of them.\n", stderr);
    return 0;
  }
  char what[160];
  XGetErrorText(display, error->error_code, what, sizeof what);
  std::fprintf(stderr, "The X server refused a request (%s, request %d.%d, resource 0x%lx); the game goes on.\n", what,
               error->request_code, error->minor_code, error->resourceid);
  return 0;
}

void TakeOverTheConnectionsErrors() {
  XSetErrorHandler(&OnProtocolError);
  XSetIOErrorHandler(&OnConnectionLost);
  // Writing to a server that has gone raises SIGPIPE, which would end the process before Xlib
  // can tell. Our own sockets never raise it (MSG_NOSIGNAL).
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

std::unique_ptr<X11Connection> X11Connection::Of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return nullptr;
  TakeOverTheConnectionsErrors();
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
