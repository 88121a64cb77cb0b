// Timers on a virtual clock: every rule of the window system's timers, without a single sleep.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/event_loop.h"
#include "platform/core/timer.h"

namespace platform {
namespace {

constexpr Micros kMs = 1000;
// Tick times of the 60 Hz grid, in whole milliseconds rounded up.
Micros GridMs(std::int64_t tick) { return (TickTime(tick) + kMs - 1) / kMs; }

// Members are destroyed in reverse order, so the owner goes first and takes its timers with it
// while the loop and the clock they use still exist. Keep the three in this order.
class TimerTest : public testing::Test {
 protected:
  // Needs no call of SetEnabled, as a new timer is already enabled: setting the handler last is
  // what arms it. The handler keeps a reference to the list, which must therefore last as long as
  // the timer can fire.
  Timer& MakeTimer(std::uint32_t interval, std::vector<Micros>& fired) {
    auto& timer = owner_.Create<Timer>(loop_);
    timer.SetInterval(interval);
    timer.SetOnTimer([this, &fired] { fired.push_back(clock_.Now() / kMs); });
    return timer;
  }
  // Runs up to a point in time counted from the clock's zero, not for a duration.
  void RunUntilMs(Micros ms) { loop_.RunUntil(clock_, ms * kMs); }

  VirtualClock clock_;
  EventLoop loop_{clock_};
  Component owner_{nullptr};
};

TEST_F(TimerTest, IntervalsFallDueOnTheSixtyHertzGrid) {
  struct Case {
    std::uint32_t interval;
    std::vector<Micros> firstTicksMs;
  };
  const Case cases[] = {
      // Below the 10 ms minimum: one tick per grid step, 60 a second.
      {1, {GridMs(1), GridMs(2), GridMs(3)}},
      {10, {GridMs(1), GridMs(2), GridMs(3)}},
      {200, {200, 400, 600}},
      {1000, {1000, 2000, 3000}},
      {3000, {3000, 6000, 9000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    // A clock of its own for each case, because the expected times count from zero and a shared
    // clock would have moved on.
    VirtualClock clock;
    EventLoop loop(clock);
    Component owner(nullptr);
    std::vector<Micros> fired;
    auto& timer = owner.Create<Timer>(loop);
    timer.SetInterval(c.interval);
    // Rounds up just as GridMs does: the first grid step, at about 16.7 ms, reads 17 on both
    // sides.
    timer.SetOnTimer([&] { fired.push_back((clock.Now() + kMs - 1) / kMs); });
    loop.RunUntil(clock, c.firstTicksMs.back() * kMs);
    ASSERT_GE(fired.size(), c.firstTicksMs.size());
    // Ticks beyond the listed ones are not compared.
    fired.resize(c.firstTicksMs.size());
    EXPECT_EQ(fired, c.firstTicksMs);
  }
}

TEST_F(TimerTest, AOneMillisecondTimerTicksSixtyTimesASecond) {
  std::vector<Micros> fired;
  MakeTimer(1, fired);
  RunUntilMs(1000);
  EXPECT_EQ(fired.size(), 60u);
}

TEST_F(TimerTest, EnablingARunningTimerKeepsItsPeriodButRestartingAStoppedOneStartsAFreshOne) {
  std::vector<Micros> fired;
  Timer& timer = MakeTimer(200, fired);
  // Three quarters into the first period. Had either call below restarted it, the tick would come
  // at 350 and the list would still be empty at 250.
  RunUntilMs(150);
  timer.SetEnabled(true);  // already on: the period goes on
  timer.SetInterval(200);  // same value: nothing
  RunUntilMs(250);
  EXPECT_EQ(fired, (std::vector<Micros>{200}));

  timer.SetEnabled(false);
  RunUntilMs(500);
  // The old rhythm would have given 600; the new period gives 500 + 200 = 700.
  timer.SetEnabled(true);  // a fresh full period from 500
  RunUntilMs(750);
  EXPECT_EQ(fired, (std::vector<Micros>{200, 700}));
}

// Takes away one condition after another: first enabled, then the interval, where 0 counts as
// none, and last the handler.
TEST_F(TimerTest, ATimerIsArmedOnlyOnceEnabledIntervalAndHandlerAreAllThere) {
  auto& timer = owner_.Create<Timer>(loop_);
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Armed());
  timer.SetInterval(0);
  timer.SetEnabled(true);
  EXPECT_FALSE(timer.Armed());
  timer.SetInterval(200);
  EXPECT_FALSE(timer.Armed()) << "no handler yet";
  int ticks = 0;
  // Time passes while the timer is not armed. It must not count towards the period, which ends at
  // 300 + 200 = 500.
  RunUntilMs(300);
  timer.SetOnTimer([&] { ++ticks; });  // armed now, at 300
  RunUntilMs(499);
  EXPECT_EQ(ticks, 0);
  RunUntilMs(500);
  EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, TicksMissedWhileTheThreadIsBusyMergeIntoOne) {
  std::vector<Micros> fired;
  MakeTimer(200, fired);
  // Moves the clock without running the loop, so the ticks of 200, 400, 600, 800 and 1000 are all
  // overdue at once.
  clock_.Set(1050 * kMs);  // the thread was busy for over a second
  loop_.ProcessMessages();
  EXPECT_EQ(fired, (std::vector<Micros>{1050})) << "one tick, not five";
  RunUntilMs(1300);
  EXPECT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired.back(), 1250) << "the rhythm restarts from the merged tick";
}

TEST_F(TimerTest, InputEventsRunBeforeDueTimers) {
  std::vector<std::string> order;
  auto& timer = owner_.Create<Timer>(loop_);
  timer.SetInterval(10);
  timer.SetOnTimer([&] { order.push_back("tick"); });
  // The timer is already due when the key is posted, so the order seen comes from the kind of
  // event and not from which was first.
  clock_.Set(TickTime(1));
  loop_.PostInput([&] { order.push_back("key"); });
  loop_.ProcessMessages();
  EXPECT_EQ(order, (std::vector<std::string>{"key", "tick"}));
}

TEST_F(TimerTest, AHandlerThatPumpsEventsNestsItselfOnlyToABoundedDepth) {
  int depth = 0, deepest = 0, ticks = 0;
  auto& timer = owner_.Create<Timer>(loop_);
  timer.SetInterval(1);
  timer.SetOnTimer([&] {
    ++ticks;
    deepest = std::max(deepest, ++depth);
    // Longer than a grid step of about 16.7 ms, so the timer is due again whenever the handler
    // pumps. Only the loop's own limit ends the nesting.
    clock_.Advance(20 * kMs);  // slower than the timer itself
    loop_.ProcessMessages();
    --depth;
  });
  RunUntilMs(1000);
  EXPECT_EQ(deepest, EventLoop::kMaxTimerNesting);
  EXPECT_GT(ticks, 3);
}

TEST_F(TimerTest, AnExceptionFromAHandlerIsReportedAndTheLoopGoesOn) {
  std::vector<std::string> errors;
  loop_.SetErrorReporter([&](const std::string& e) { errors.push_back(e); });
  int ticks = 0;
  auto& timer = owner_.Create<Timer>(loop_);
  timer.SetInterval(200);
  timer.SetOnTimer([&] {
    ++ticks;
    throw std::runtime_error("boom");
  });
  RunUntilMs(400);
  // The second tick, at 400, shows that the exception at 200 did not stop the timer.
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(errors, (std::vector<std::string>{"boom", "boom"}));
}

TEST_F(TimerTest, MemoryRunningOutInAHandlerEndsTheLoopUnreported) {
  std::vector<std::string> errors;
  loop_.SetErrorReporter([&](const std::string& e) { errors.push_back(e); });
  auto& timer = owner_.Create<Timer>(loop_);
  timer.SetInterval(200);
  timer.SetOnTimer([] { throw std::bad_alloc(); });
  // Unlike other exceptions, this one passes through the loop to the caller, at the first tick and
  // before 400 is reached.
  EXPECT_THROW(RunUntilMs(400), std::bad_alloc);
  EXPECT_EQ(errors, std::vector<std::string>{});
  loop_.PostInput([] { throw std::bad_alloc(); });
  EXPECT_THROW(loop_.ProcessMessages(), std::bad_alloc) << "input as well as timers";
}

TEST_F(TimerTest, AHandlerMayDestroyItsOwnTimer) {
  Component* owner = &owner_;
  auto& timer = owner_.Create<Timer>(loop_);
  timer.SetInterval(200);
  int ticks = 0;
  // Destroying the timer can also destroy this handler and what it captured, so that call comes
  // last and nothing captured is used after it. A timer left alive would have ticked five times by
  // 1000 ms.
  timer.SetOnTimer([&, owner] {
    ++ticks;
    owner->Destroy(timer);
  });
  RunUntilMs(1000);
  EXPECT_EQ(ticks, 1);
}

}  // namespace
}  // namespace platform
