/*
 * Refuses a pump only when input is long past and the last pump recent; the first call counts as
 * input.
 */
#include "platform/sdl/pump_rhythm.h"

namespace platform {

bool PumpRhythm::Due(Micros now, bool input_came) {
  if (!started_ || input_came) last_input_ = now;
  if (started_ && now - last_input_ >= kBusySpell && now - last_pump_ < kQuietInterval) return false;
  started_ = true;
  last_pump_ = now;
  return true;
}

}  // namespace platform
