#pragma once

#include <memory>

struct SDL_Window;

namespace platform {

// The X server connection under SDL's X11 back end, asked directly. It tells, for the price of
// one read that finds nothing, whether any event came, which spares the idle client SDL's whole
// event pump; and it sleeps on the connection without SDL pumping around the sleep. Kept in a
// file of its own: Xlib's headers define names (Expose, KeyPress, None) that clash with ours.
class X11Connection {
 public:
  // The connection `window` is shown through, or null when SDL shows it some other way. From
  // then on, losing the connection ends the process at once (EndProcessAtOnce), and a request the
  // server refuses (about a window that has gone) is one line on standard error, the game going
  // on.
  static std::unique_ptr<X11Connection> Of(SDL_Window* window);

  // Whether events wait, read already or still on the connection; sends our requests first.
  bool HasInput();
  // Sleeps until the connection has input, a signal comes or `millis` pass; false when the time
  // ran out.
  bool Wait(int millis);

 private:
  explicit X11Connection(void* display) : display_(display) {}

  void* display_;  // Xlib's Display
};

}  // namespace platform
