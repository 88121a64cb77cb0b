#pragma once

#include "platform/core/clock.h"

namespace platform {

// When to run SDL's event pump, which costs more than all the rest of an idle pass. Over X11 the
// connection itself tells whether an event came, so SDL is asked
// - on every pass for kBusySpell after input, the time SDL holds a focus change back before
//   it reports it;
// - while the connection stays quiet, once every kQuietInterval, for what SDL does on its own
//   clock: keeping the screensaver off, and turning a SIGINT or SIGTERM into a quit request.
class PumpRhythm {
 public:
  static constexpr Micros kBusySpell = 250'000;
  static constexpr Micros kQuietInterval = 250'000;

  // Whether to pump now; `input_came` is what the connection says. A yes counts as the pump.
  bool Due(Micros now, bool input_came);

 private:
  bool started_ = false;
  Micros last_input_ = 0;
  Micros last_pump_ = 0;
};

}  // namespace platform
