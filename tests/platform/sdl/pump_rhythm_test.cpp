// When the SDL desktop runs SDL's event pump, on plain times.
#include "platform/sdl/pump_rhythm.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(PumpRhythm, EveryPassWhileInputIsRecentThenOncePerQuietIntervalUntilInputComesAgain) {
  constexpr Micros kFrame = 16'667;
  constexpr Micros kSpell = PumpRhythm::kBusySpell;
  constexpr Micros kQuiet = PumpRhythm::kQuietInterval;
  // The quiet interval counts from this last pump, not from the end of the spell a microsecond
  // later.
  constexpr Micros kLastPumpOfTheSpell = kSpell - 1;
  // Two frames after the interval's pump: while kQuiet is longer than 33,334 us, only the input
  // can make this pass pump.
  constexpr Micros kInputAgain = kLastPumpOfTheSpell + kQuiet + 2 * kFrame;
  const struct {
    Micros at;
    bool inputCame;
    bool pumps;
    const char* why;
  } passes[] = {
      {0, false, true, "the first pass pumps"},
      {kFrame, false, true, "within the spell that the first pass starts"},
      {kLastPumpOfTheSpell, false, true, "the spell's last microsecond"},
      {kSpell, false, false, "the spell is over: quiet"},
      {kLastPumpOfTheSpell + kQuiet - 1, false, false, "a microsecond short of the quiet interval"},
      {kLastPumpOfTheSpell + kQuiet, false, true, "the quiet interval is up"},
      {kLastPumpOfTheSpell + kQuiet + kFrame, false, false, "and starts again"},
      {kInputAgain, true, true, "input: at once"},
      {kInputAgain + kFrame, false, true, "and on every pass of the spell after it"},
      {kInputAgain + kSpell - 1, false, true, "the spell's last microsecond"},
      {kInputAgain + kSpell, false, false, "past the spell, within the interval"},
  };
  // One rhythm takes all the rows in order, since each answer depends on the passes before it.
  // Pumping does not prolong a spell: the pass at kSpell - 1 pumps, yet the one at kSpell does
  // not. Only the first pass or input starts a spell.
  PumpRhythm rhythm;
  for (const auto& pass : passes) {
    EXPECT_EQ(rhythm.Due(pass.at, pass.inputCame), pass.pumps) << pass.why << " (at " << pass.at << " us)";
  }
}

}  // namespace
}  // namespace platform
