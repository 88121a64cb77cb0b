// The time of a replay shown to a person: the keys' effect on its pace, on the virtual times
// the controls are given (recorded ms, real µs), and the title they show.
#include <gtest/gtest.h>

#include "record/recording.h"
#include "record/replay_controls.h"

namespace {

constexpr std::uint16_t kP = 'P', kRight = 0x27, kUp = 0x26, kDown = 0x28, kHome = 0x24, kPageUp = 0x21,
                        kPageDown = 0x22;

TEST(ReplayControls, KeysSetThePaceAndTheTitleSaysIt) {
  record::ReplayControls controls;
  controls.Presented(1, 0, 1'000'000);
  // x1: recorded ms are real ms from where the replay started.
  EXPECT_EQ(controls.RealTimeFor(500), 1'500'000);
  EXPECT_EQ(controls.Title(83'400, 300'000), "Replay 01:23.4 / 05:00.0 x1");

  // Up doubles from where the replay stands, to x8 at most; Down halves, to x0.25.
  ASSERT_TRUE(controls.Press(kUp, 1000, 2'000'000, 60));
  EXPECT_EQ(controls.RealTimeFor(2000), 2'500'000);
  for (int i = 0; i < 5; ++i) controls.Press(kUp, 1000, 2'000'000, 60);
  EXPECT_EQ(controls.Speed(), 8);
  for (int i = 0; i < 9; ++i) controls.Press(kDown, 1000, 2'000'000, 60);
  EXPECT_EQ(controls.Speed(), 0.25);
  EXPECT_EQ(controls.RealTimeFor(1100), 2'400'000);

  // P: nothing is due until P again, which goes on from the real time of that press.
  controls.Press(kP, 1000, 3'000'000, 60);
  EXPECT_TRUE(controls.Paused());
  EXPECT_FALSE(controls.RealTimeFor(1001));
  EXPECT_EQ(controls.Title(1000, 300'000), "Replay 00:01.0 / 05:00.0 x0.25 paused");
  controls.Press(kP, 1000, 9'000'000, 60);
  EXPECT_EQ(controls.RealTimeFor(1100), 9'400'000);

  // Right: due at once until one more frame is presented, then paused again.
  controls.Press(kRight, 1000, 10'000'000, 60);
  EXPECT_FALSE(controls.Paused());
  EXPECT_EQ(controls.RealTimeFor(1017), 10'000'000);
  controls.Presented(60, 1000, 10'000'100);
  EXPECT_EQ(controls.RealTimeFor(1017), 10'000'000);
  controls.Presented(61, 1017, 10'000'200);
  EXPECT_TRUE(controls.Paused());
  EXPECT_FALSE(controls.RealTimeFor(1033));

  // The game's keys are not the replay's; Home asks for the start.
  EXPECT_FALSE(controls.Press('W', 1017, 10'000'300, 61));
  EXPECT_FALSE(controls.RestartRequested());
  controls.Press(kHome, 1017, 10'000'300, 61);
  EXPECT_TRUE(controls.RestartRequested());
}

// PageDown and PageUp go 10 s forward and back: the replay runs as fast as it goes to there (back
// means from the start again), says "seeking" meanwhile, and goes on at its pace from there.
TEST(ReplayControls, PageDownAndPageUpSeekTenSecondsAndThePaceGoesOnFromThere) {
  record::ReplayControls controls;
  controls.Press(kUp, 0, 0, 0);  // x2, which a seek keeps
  controls.Presented(1, 30'000, 1'000'000);

  ASSERT_TRUE(controls.Press(kPageDown, 30'000, 1'000'000, 1));
  EXPECT_EQ(controls.SeekingTo(), 40'000);
  EXPECT_FALSE(controls.RestartRequested()) << "forward: on from here";
  EXPECT_LT(*controls.RealTimeFor(35'000), 0) << "every frame on the way is due at once";
  EXPECT_EQ(controls.Title(35'000, 600'000), "Replay 00:35.0 / 10:00.0 x2 seeking");
  controls.Press(kPageDown, 35'000, 1'100'000, 1);
  EXPECT_EQ(controls.SeekingTo(), 50'000) << "a second press goes on from the first's time";
  controls.Presented(2, 50'000, 1'200'000);
  EXPECT_FALSE(controls.SeekingTo());
  EXPECT_EQ(controls.RealTimeFor(52'000), 2'200'000) << "x2 from where the seek ended";

  controls.Press(kPageUp, 50'000, 1'300'000, 2);
  EXPECT_TRUE(controls.RestartRequested()) << "back: from the start again";
  EXPECT_EQ(controls.SeekingTo(), 40'000);
  controls.Restarted();
  EXPECT_FALSE(controls.RestartRequested());
  EXPECT_EQ(controls.SeekingTo(), 40'000) << "the new run seeks to the time asked for";
  EXPECT_EQ(controls.Speed(), 2);
  controls.Presented(1, 0, 1'400'000);
  controls.Presented(500, 40'017, 1'500'000);
  EXPECT_FALSE(controls.SeekingTo());

  // Back past the start is the start; Home is the start at x1.
  controls.Press(kPageUp, 5'000, 1'600'000, 600);
  EXPECT_EQ(controls.SeekingTo(), 0);
  controls.Press(kHome, 5'000, 1'600'000, 600);
  controls.Restarted();
  EXPECT_FALSE(controls.SeekingTo());
  EXPECT_EQ(controls.Speed(), 1);
}

// The time is rounded to the tenth first and split into minutes and seconds after, so the
// seconds never read 60.
TEST(ReplayClockText, RoundsBeforeItSplitsTheMinutes) {
  const struct {
    std::int64_t ms;
    const char* text;
  } cases[] = {
      {0, "00:00.0"},
      {49, "00:00.0"},
      {50, "00:00.1"},
      {59'940, "00:59.9"},
      {59'950, "01:00.0"},
      {59'960, "01:00.0"},
      {83'400, "01:23.4"},
      {599'940, "09:59.9"},
      {599'960, "10:00.0"},
      {3'599'940, "59:59.9"},
      {3'599'960, "1:00:00.0"},
      {3'723'450, "1:02:03.5"},
      {36'000'000, "10:00:00.0"},
      {record::kMostClockMicros / 1000, "1250999:53:47.4"},  // the latest time a recording may hold
  };
  for (const auto& c : cases) EXPECT_EQ(record::ReplayClockText(c.ms), c.text) << c.ms << " ms";
}

}  // namespace
