// The recording's clock: steps of 1/960 s on which every 60 Hz tick of the timers falls, read
// on the virtual clock; and one clock line for each new step, none for a read of the same one.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/clock.h"
#include "record/time_layers.h"
#include "tests/support/recording_text.h"

namespace {

TEST(RecordingClock, EachTickIsAStepAndAReadFallsToTheStepBeforeIt) {
  for (std::int64_t tick = -3; tick < 2000; ++tick) {
    const platform::Micros time = platform::TickTime(tick);
    ASSERT_EQ(record::ClockStepAtOrBefore(time), time) << tick;
    // A wake-up at or after the tick reads the tick, never the step before it.
    ASSERT_EQ(record::ClockStepAtOrBefore(time + 1), time) << tick;
    ASSERT_LT(record::ClockStepAtOrBefore(time - 1), time) << tick;
  }
  platform::Micros step = record::ClockStepAtOrBefore(5'000'000'000);
  for (int i = 0; i < 2000; ++i) {
    const platform::Micros next = record::ClockStepAtOrBefore(step + 1042);
    ASSERT_TRUE(next - step == 1041 || next - step == 1042) << step;
    ASSERT_EQ(record::ClockStepAtOrBefore(next - 1), step);
    step = next;
  }
}

TEST(RecordingClock, WritesALineForEachNewStepWithTheReadItStartsAt) {
  const std::string path = testing::TempDir() + "/recording_clock_test.txt";
  platform::VirtualClock time;
  time.Set(platform::TickTime(600));
  {
    std::string why;
    record::Header header;
    header.clockMicros = record::ClockStepAtOrBefore(time.Now());
    record::Recorder recorder(record::RecordingFile::Open(path, why), header);
    recorder.Begin();
    record::RecordingClock clock(time, recorder);
    const platform::Micros reads[] = {0, 0, 500, 1041, 1042, 1042, 16'666, 16'667, 16'668};
    const platform::Micros start = time.Now();
    for (const platform::Micros at : reads) {
      time.Set(start + at);
      clock.Now();
    }
    EXPECT_EQ(recorder.Reads(), 9);
  }
  const std::string lines = RecordingText(path);
  EXPECT_NE(lines.find("\n{\"k\":\"clock\",\"us\":0,\"r\":1}\n{\"k\":\"clock\",\"us\":1042,\"r\":5}\n"
                       "{\"k\":\"clock\",\"us\":15625,\"r\":7}\n{\"k\":\"clock\",\"us\":16667,\"r\":8}\n"
                       "{\"k\":\"end\",\"t\":16,\"r\":9}\n"),
            std::string::npos)
      << lines;
}

}  // namespace
