#pragma once

#include <memory>

#include "platform/core/desktop.h"
#include "platform/core/event_loop.h"

namespace app {

// The desktop the program's windows go on, or null after one line on standard error that says
// why there is none: no graphical session at all (a text console, ssh without a forwarded
// display), or one named but out of reach. `without` adds what the program can do instead.
std::unique_ptr<platform::Desktop> OpenDesktopOrSay(platform::EventLoop& loop, const char* without = "");

}  // namespace app
