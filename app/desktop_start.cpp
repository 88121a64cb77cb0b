#include "desktop_start.h"

#include <cstdio>
#include <exception>
#include <new>

namespace app {

std::unique_ptr<platform::Desktop> OpenDesktopOrSay(platform::EventLoop& loop, const char* without) {
  constexpr const char* kNeedsDesktop = "game-client: needs a graphical session (X11 or Wayland)";
  if (!platform::HasGraphicalSession()) {
    std::fprintf(stderr, "%s: DISPLAY and WAYLAND_DISPLAY are not set%s\n", kNeedsDesktop, without);
    return nullptr;
  }
  try {
    return platform::OpenDesktop(loop);
  } catch (const std::bad_alloc&) {
    throw;  // main's word for it
  } catch (const std::exception& error) {
    // A display named but out of reach: say what is missing instead of aborting.
    std::fprintf(stderr, "%s, none could be opened (%s)\n", kNeedsDesktop, error.what());
    return nullptr;
  }
}

}  // namespace app
