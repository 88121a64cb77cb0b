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
