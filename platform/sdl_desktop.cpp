// The desktop on Linux: SDL2 windows.
#include "desktop.h"
#include "sdl_window_system.h"

namespace platform {

std::unique_ptr<Desktop> OpenDesktop(EventLoop& loop) { return std::make_unique<SdlWindowSystem>(loop); }

}  // namespace platform
