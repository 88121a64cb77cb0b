// Apart from real_programs.cpp: Xlib's macros (None, Bool, Status) clash with names elsewhere.
#include <X11/Xlib.h>

#include <string>

#include "tests/support/real_programs.h"

namespace real_programs {

// Sends the window the message a window manager sends when its close button is pressed, so the
// program can shut down by itself. The window is given as a decimal id; text that is not a number
// makes stoul throw. True means the event was sent, not that the window closed.
bool AskToClose(const std::string& window) {
  const ::Window id = std::stoul(window);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = id;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(display, id, False, NoEventMask, &event) != 0;
  XSync(display, False);
  XCloseDisplay(display);
  return sent;
}

}  // namespace real_programs
