#pragma once

#include <functional>
#include <memory>

#include "command_line.h"
#include "platform/core/clock.h"
#include "platform/core/desktop.h"
#include "platform/core/event_loop.h"

namespace app {

// game-client --replay FILE: the recorded session shown again in the game's windows, on the
// recording's clock, paced to real time at the speed the replay's keys set
// (record/replay_controls.h); the title shows the replay's position after the recorded status.
// The first divergence goes to the console and to standard error. At the end the last picture
// stays until the window is closed or Home starts the replay again. Exit 0, or 1 when the
// replay diverged; a file refused is one line and 2, before any window.
int ShowReplay(const ClientOptions& options);

// Where a shown replay appears and what paces it: the build's desktop and the system's monotonic
// clock, or a test's own desktop and a virtual clock. `openDesktop` gives null after saying why
// there is none.
struct ReplayScreen {
  std::function<std::unique_ptr<platform::Desktop>(platform::EventLoop&)> openDesktop;
  platform::Clock& realTime;
};
int ShowReplay(const ClientOptions& options, const ReplayScreen& screen);

}  // namespace app
