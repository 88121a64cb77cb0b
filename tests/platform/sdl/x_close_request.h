#pragma once

struct SDL_Window;

// Asks the X server, over a connection of the test's own, to deliver the window manager's
// close request (WM_DELETE_WINDOW) to `window`: input that reaches SDL only through the X
// connection. False when there is no X window or display to send it with.
bool SendCloseRequestThroughTheXServer(SDL_Window* window);
