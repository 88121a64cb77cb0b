#pragma once

#include <memory>

#include "platform/core/clock.h"
#include "platform/core/desktop.h"
#include "platform/socket/threaded_resolver.h"
#include "session_seams.h"
#include "ui/window_place.h"

namespace app {

// A session played: the system's own seams. Made in two steps, as the loop needs the clock and
// the look-ups need the loop.
class PlaySeams {
 public:
  // The key settings file as the session begins with it.
  explicit PlaySeams(platform::SettingsFile key_settings);

  platform::Clock& LoopClock() { return clock_; }
  // Where the game window opens: nothing to keep.
  void WindowOpens(const ui::WindowStart&) {}
  // Once the loop and the desktop are there.
  SessionSeams Seams(platform::EventLoop& loop, platform::Desktop& desktop);

 private:
  platform::MonotonicClock clock_;
  platform::SettingsFile key_settings_;
  std::unique_ptr<platform::ThreadedResolver> resolver_;
  record::WindowRoles windows_;
};

}  // namespace app
