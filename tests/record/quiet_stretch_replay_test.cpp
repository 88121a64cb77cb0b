// An hour in which nobody touches a key replays holding a few lines of the file, not the hour: the
// replay reads ahead only as far as the clock reads it has come to, however far away the next
// input is. Recorded on a virtual clock: a loop whose timer reads the time of day every second, as
// the ping does, and one key after the hour.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/event_loop.h"
#include "platform/core/timer.h"
#include "platform/core/wall_clock.h"
#include "platform/core/window.h"
#include "platform/headless/window_system.h"
#include "record/input_layers.h"
#include "record/line_source.h"
#include "record/recorder.h"
#include "record/recording.h"
#include "record/recording_file.h"
#include "record/replayer.h"
#include "record/time_layers.h"
#include "record/window_roles.h"

namespace {

constexpr platform::Micros kQuietStretch = 3600LL * 1000 * 1000;
constexpr platform::Micros kSessionEnd = kQuietStretch + 2 * 1000 * 1000;
constexpr std::uint16_t kW = 'W';

// What the replay may hold of the file ahead of where it is, here: a few events, never the hour.
constexpr std::size_t kFewEventsBytes = 16 * 1024;

// The program both runs: a timer reading the time of day every second, a window taking keys.
class QuietProgram {
 public:
  QuietProgram(platform::EventLoop& loop, const platform::WallClock& wall)
      : window(nullptr, loop), ping_(nullptr, loop) {
    windows.Add(record::kGameRole, window);
    ping_.SetInterval(1000);
    ping_.SetOnTimer([this, &wall] { times.push_back(wall.NowMicros()); });
    window.onKeyDown = [this](std::uint16_t key, std::uint16_t) { keys.push_back(key); };
  }

  platform::Window window;
  record::WindowRoles windows;
  std::vector<std::int64_t> times;
  std::vector<std::uint16_t> keys;

 private:
  platform::Timer ping_;
};

class VirtualWallClock final : public platform::WallClock {
 public:
  explicit VirtualWallClock(const platform::VirtualClock& clock) : clock_(clock) {}
  std::int64_t NowMicros() const override { return 1'797'000'000'000'000 + clock_.Now(); }

 private:
  const platform::VirtualClock& clock_;
};

// The recorded session's desktop: waits move the virtual clock; after the quiet hour, W; then the
// end.
class QuietDesktop final : public platform::WindowSystem {
 public:
  QuietDesktop(platform::EventLoop& loop, platform::VirtualClock& clock, record::Recorder& recorder,
               QuietProgram& program)
      : loop_(loop), clock_(clock), recorder_(recorder), program_(program), headless_(loop, &clock) {}

  void PumpInput() override {
    if (clock_.Now() >= kSessionEnd) {
      loop_.Quit();
    } else if (clock_.Now() >= kQuietStretch && !pressed_) {
      pressed_ = true;
      loop_.PostInput([this] { program_.window.KeyDown(kW, kW); });
    }
  }
  void WaitForInput(platform::Micros timeout) override { headless_.WaitForInput(timeout); }
  void PaintAndPresent() override { recorder_.Flush(); }

 private:
  platform::EventLoop& loop_;
  platform::VirtualClock& clock_;
  record::Recorder& recorder_;
  QuietProgram& program_;
  platform::HeadlessWindowSystem headless_;
  bool pressed_ = false;
};

// The replay's: no waits, nothing to show.
class CheckingDesktop final : public platform::WindowSystem {
 public:
  void PumpInput() override {}
  void WaitForInput(platform::Micros) override {}
  void PaintAndPresent() override {}
};

TEST(QuietStretchReplay, AnHourWithoutInputReplaysHoldingAFewEventsAhead) {
  const std::string path = testing::TempDir() + "/quiet_stretch_replay_test.rec";
  std::vector<std::int64_t> recorded_times;
  {
    std::string why;
    platform::VirtualClock clock;
    record::Recorder recorder(record::RecordingFile::Open(path, why), record::Header{});
    ASSERT_TRUE(recorder.Recording()) << why;
    recorder.Begin();
    record::RecordingClock loop_clock(clock, recorder);
    const VirtualWallClock wall(clock);
    const record::RecordingWallClock recorded_wall(wall, recorder);
    platform::EventLoop loop(loop_clock);
    QuietProgram program(loop, recorded_wall);
    loop.windowInputGate = record::RecordingInputGate(program.windows, recorder);
    QuietDesktop desktop(loop, clock, recorder, program);
    loop.SetWindowSystem(&desktop);
    loop.Run();
    ASSERT_EQ(program.keys, std::vector<std::uint16_t>{kW});
    ASSERT_GE(program.times.size(), 3600u);
    recorded_times = program.times;
    ASSERT_EQ(recorder.Finish(), std::nullopt);
  }

  {
    std::string why;
    record::RecordingReader reader(record::LineSource::OpenFile(path, why));
    ASSERT_TRUE(reader.ReadHeader()) << *reader.Error();
    record::Replayer replayer(reader);
    record::ReplayClock clock(replayer);
    const record::ReplayWallClock wall(replayer);
    platform::EventLoop loop(clock);
    QuietProgram program(loop, wall);
    replayer.Attach(loop, program.windows);
    CheckingDesktop desktop;
    loop.SetWindowSystem(&desktop);
    loop.Run();
    replayer.CheckAllServed();

    EXPECT_EQ(replayer.Divergence(), std::nullopt);
    EXPECT_EQ(replayer.Refusal(), std::nullopt);
    EXPECT_TRUE(replayer.Finished());
    EXPECT_GT(reader.LastLine(), 7200) << "a clock line and a time of day line a second";
    EXPECT_EQ(program.times, recorded_times);
    EXPECT_EQ(program.keys, std::vector<std::uint16_t>{kW});
    EXPECT_LT(replayer.MostBytesAhead(), kFewEventsBytes);
  }
  std::remove(path.c_str());
}

}  // namespace
