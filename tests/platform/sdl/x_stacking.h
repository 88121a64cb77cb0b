#pragma once

struct SDL_Window;

// Whether `upper` lies above `lower` in the X server's stacking order. Apart from the tests
// that use it, since Xlib's macros (None, Bool, Status) clash with GoogleTest's names.
bool IsAbove(SDL_Window* upper, SDL_Window* lower);
