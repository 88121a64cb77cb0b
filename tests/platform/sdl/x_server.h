#pragma once

struct SDL_Window;

// What the SDL tests ask of the X server directly, over Xlib. Apart from the tests that use it,
// since Xlib's macros (None, Bool, Status) clash with GoogleTest's names.

// Whether `upper` lies above `lower` in the X server's stacking order.
bool IsAbove(SDL_Window* upper, SDL_Window* lower);

// Asks the X server, over a connection of the test's own, to deliver the window manager's
// close request (WM_DELETE_WINDOW) to `window`: input that reaches SDL only through the X
// connection. False when there is no X window or display to send it with.
bool SendCloseRequestThroughTheXServer(SDL_Window* window);

// Asks the X server, over the connection SDL shows `window` through (the program's own), about a
// window that has gone: one made there and destroyed, then asked for its attributes. The server
// answers with a BadWindow error, which reaches the connection's error handler. False when there
// is no X window to find the connection by.
bool AskAboutAWindowThatHasGone(SDL_Window* window);
