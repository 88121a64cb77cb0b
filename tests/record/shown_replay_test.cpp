// A replay shown to a person (--replay without --check), on a desktop of the test's own and a
// virtual real time. The player drags the game window as Windows has it: a loop of the system's
// own takes the thread inside the desktop's input pump and runs the desktop's modal pass from a
// timer every 10 ms until the mouse is released. The replay goes on through the drag as it would
// have without it: paced to real time, every digest matching, the title's replay part kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/replay_show.h"
#include "platform/core/clock.h"
#include "platform/core/desktop.h"
#include "platform/core/event_loop.h"
#include "platform/core/window.h"
#include "platform/headless/window_system.h"
#include "text/codepage.h"

namespace {

constexpr platform::Micros kDragTimerEvery = 10'000;

// A native window that keeps every title it is given, its frame as a window without one reckons it.
class TitleLog final : public platform::NativeWindow {
 public:
  TitleLog(const platform::Window& window, std::vector<std::string>& titles)
      : titles_(titles), outer_width_(window.OuterWidth()), outer_height_(window.OuterHeight()) {}
  void SetTitle(const std::u16string& title) override { titles_.push_back(text::ToUtf8(title)); }
  void Show() override {}
  void Hide() override {}
  int OuterWidth() const override { return outer_width_; }
  int OuterHeight() const override { return outer_height_; }

 private:
  std::vector<std::string>& titles_;
  int outer_width_, outer_height_;
};

// What the player saw while dragging: the game window's title after each pass of the drag's
// timer, as the screen shows it, and how many frames the passes presented.
struct WhileDragged {
  std::vector<std::string> titles;
  int presents = 0;
};

// Waits move the real time on. From `drag_from` (real time) on, the next look at the system's
// input starts a drag of `drag_for`; at `close_at` the game window's close button is pressed.
// Without a modal pass given, the drag's timer runs a pass of the loop, as Win32WindowSystem does.
class DraggedDesktop final : public platform::Desktop {
 public:
  DraggedDesktop(platform::EventLoop& loop, platform::VirtualClock& real_time, platform::Micros drag_from,
                 platform::Micros drag_for, platform::Micros close_at, WhileDragged& seen)
      : loop_(loop),
        real_time_(real_time),
        drag_from_(drag_from),
        drag_for_(drag_for),
        close_at_(close_at),
        seen_(seen) {}

  void AttachTo(platform::Window& window, bool is_form) override {
    if (!is_form) return;
    game_window_ = &window;
    window.AttachNative(std::make_unique<TitleLog>(window, game_titles_));
  }
  void SetScale(double) override {}
  bool IsOnScreen(const platform::WindowPlace&) const override { return true; }
  void SetWindowIcon(const platform::Window&, const std::uint32_t*, int) override {}
  void SetModalLoopPass(std::function<void()> pass) override { modal_loop_pass_ = std::move(pass); }

  void PumpInput() override {
    if (!dragged_ && real_time_.Now() >= drag_from_) {
      dragged_ = true;
      Drag();
    }
    if (!closed_ && real_time_.Now() >= close_at_ && game_window_ != nullptr) {
      closed_ = true;
      loop_.PostInput([window = game_window_] { window->RequestClose(); });
    }
  }
  void WaitForInput(platform::Micros timeout) override { real_time_.Advance(timeout); }
  void PaintAndPresent() override {
    headless_.PaintAndPresent();
    ++presents_;
  }

 private:
  void Drag() {
    const int presents_before = presents_;
    for (platform::Micros held = 0; held < drag_for_; held += kDragTimerEvery) {
      real_time_.Advance(kDragTimerEvery);
      if (modal_loop_pass_) {
        modal_loop_pass_();
      } else {
        loop_.ProcessMessages();
        PaintAndPresent();
      }
      seen_.titles.push_back(game_titles_.empty() ? std::string() : game_titles_.back());
    }
    seen_.presents = presents_ - presents_before;
  }

  platform::EventLoop& loop_;
  platform::VirtualClock& real_time_;
  platform::HeadlessWindowSystem headless_{loop_};
  platform::Micros drag_from_, drag_for_, close_at_;
  WhileDragged& seen_;
  std::function<void()> modal_loop_pass_;
  platform::Window* game_window_ = nullptr;
  std::vector<std::string> game_titles_;
  bool dragged_ = false, closed_ = false;
  int presents_ = 0;
};

// "Replay 01:23.4 / ..." in a title: where the replay stands, in tenths of a second; -1 without it.
int ReplayTenthsIn(const std::string& title) {
  const std::size_t at = title.find("Replay ");
  int minutes = 0, seconds = 0, tenths = 0;
  if (at == std::string::npos || std::sscanf(title.c_str() + at, "Replay %d:%d.%d", &minutes, &seconds, &tenths) != 3)
    return -1;
  return (minutes * 60 + seconds) * 10 + tenths;
}

TEST(ShownReplay, ADragOfTheWindowLeavesThePaceTheTitleAndTheChecksAsTheyAre) {
  const struct {
    const char* what;
    platform::Micros dragFrom, dragFor;
    bool replayGoesOn;  // the drag falls within the recording, which lasts 6.5 s
  } cases[] = {
      {"a drag of 2 s from 2 s on", 2'000'000, 2'000'000, true},
      {"a drag of 0.5 s right at the start", 0, 500'000, true},
      {"a drag once the end is held", 7'000'000, 1'000'000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    app::ClientOptions options;
    options.replayPath = GAME_RECORDINGS_DIR "/made_on_windows.rec";
    platform::VirtualClock real_time;
    WhileDragged seen;
    const int code = app::ShowReplay(options, {.openDesktop =
                                                   [&](platform::EventLoop& loop) {
                                                     return std::make_unique<DraggedDesktop>(
                                                         loop, real_time, c.dragFrom, c.dragFor, 9'000'000, seen);
                                                   },
                                               .realTime = real_time});
    EXPECT_EQ(code, 0) << "the replay diverged";
    ASSERT_FALSE(seen.titles.empty());
    for (const std::string& title : seen.titles) ASSERT_NE(ReplayTenthsIn(title), -1) << title;
    // Paced to real time through the drag: where the replay stands when the mouse is released is
    // where real time says, to the frame the pass last showed; after the end, nothing moves.
    const int released_at = ReplayTenthsIn(seen.titles.back());
    if (c.replayGoesOn) {
      EXPECT_GT(seen.presents, 0);
      EXPECT_NEAR(released_at, (c.dragFrom + c.dragFor) / 100'000, 1) << seen.titles.back();
    } else {
      EXPECT_EQ(seen.presents, 0);
      EXPECT_EQ(released_at, ReplayTenthsIn(seen.titles.front()));
    }
  }
}

// What the player does in a shown replay, at real times, whichever run of the replay it falls in:
// keys pressed in the game window, and the system asking the loop to end, as SDL does on SIGINT
// and SIGTERM.
struct PlayerScript {
  struct Press {
    platform::Micros at;
    std::uint16_t key;
  };
  std::vector<Press> keys;
  platform::Micros quitAt;
  // The last key stays held: it repeats at every look at the input, in every run of the replay,
  // until the quit (at most `mostDesktops` runs, so that a replay that starts again at each repeat
  // still ends).
  bool lastKeyHeld = false;
  int mostDesktops = 10;
  std::size_t next = 0;
  bool quitAsked = false;
};

// Waits move the real time on; each look at the system's input plays what the script has due.
// Every title the game window is given is kept.
class PlayerScriptDesktop final : public platform::Desktop {
 public:
  PlayerScriptDesktop(platform::EventLoop& loop, platform::VirtualClock& real_time, PlayerScript& script,
                      std::vector<std::string>& titles)
      : loop_(loop), real_time_(real_time), script_(script), titles_(titles) {}

  void AttachTo(platform::Window& window, bool is_form) override {
    if (!is_form) return;
    game_window_ = &window;
    window.AttachNative(std::make_unique<TitleLog>(window, titles_));
  }
  void SetScale(double) override {}
  bool IsOnScreen(const platform::WindowPlace&) const override { return true; }
  void SetWindowIcon(const platform::Window&, const std::uint32_t*, int) override {}

  void PumpInput() override {
    if (script_.next < script_.keys.size() && real_time_.Now() >= script_.keys[script_.next].at &&
        game_window_ != nullptr) {
      loop_.PostInput([window = game_window_, key = script_.keys[script_.next].key] { window->KeyDown(key, key); });
      ++script_.next;
    }
    if (script_.lastKeyHeld && script_.next == script_.keys.size() && !script_.quitAsked && game_window_ != nullptr &&
        script_.mostDesktops > 0) {
      loop_.PostInput([window = game_window_, key = script_.keys.back().key] { window->KeyDown(key, key); });
    }
    if (!script_.quitAsked && real_time_.Now() >= script_.quitAt) {
      script_.quitAsked = true;
      loop_.PostInput([&loop = loop_] { loop.Quit(); });
    }
  }
  void WaitForInput(platform::Micros timeout) override { real_time_.Advance(timeout); }
  void PaintAndPresent() override { headless_.PaintAndPresent(); }

 private:
  platform::EventLoop& loop_;
  platform::VirtualClock& real_time_;
  platform::HeadlessWindowSystem headless_{loop_};
  PlayerScript& script_;
  std::vector<std::string>& titles_;
  platform::Window* game_window_ = nullptr;
};

// PageDown runs the replay 10 s on without waiting for real time (here past the recording's end,
// a little after 10 s, where it stops), PageUp starts it again and runs it to 10 s before where it stood; every
// digest on the way still matches. The system asking the loop to end closes the replay rather than
// starting it again.
TEST(ShownReplay, PageDownAndPageUpSeekTenSecondsAndTheSystemsQuitClosesTheReplay) {
  constexpr std::uint16_t kPageUp = 0x21, kPageDown = 0x22;
  app::ClientOptions options;
  options.replayPath = GAME_RECORDINGS_DIR "/bots_and_reconnect.rec";
  platform::VirtualClock real_time;
  PlayerScript script{.keys = {{1'000'000, kPageDown}, {2'000'000, kPageUp}}, .quitAt = 3'000'000};
  std::vector<std::string> titles;
  int desktops_opened = 0;
  const int code =
      app::ShowReplay(options, {.openDesktop =
                                    [&](platform::EventLoop& loop) {
                                      ++desktops_opened;
                                      return std::make_unique<PlayerScriptDesktop>(loop, real_time, script, titles);
                                    },
                                .realTime = real_time});
  EXPECT_EQ(code, 0) << "the replay diverged";
  EXPECT_EQ(desktops_opened, 2) << "once, and once more for PageUp; not again for the system's quit";
  int most = 0, seen_seeking = 0;
  for (const std::string& title : titles) {
    most = std::max(most, ReplayTenthsIn(title));
    if (title.find("seeking") != std::string::npos) ++seen_seeking;
  }
  ASSERT_FALSE(titles.empty());
  // "Replay 00:01.2 / 00:10.4 x1": the recording's length follows the slash.
  const std::string& last = titles.back();
  const int length = ReplayTenthsIn("Replay " + last.substr(last.find(" / ") + 3));
  ASSERT_GT(length, 100) << "the recording lasts more than the 10 s of a seek: " << last;
  ASSERT_LT(length, 110) << "and less than a second more: " << last;
  EXPECT_EQ(most, length) << "PageDown at 1 s: on to the end";
  EXPECT_NEAR(ReplayTenthsIn(last), length - 100 + 10, 1) << "PageUp at the end: back 10 s, then 1 s at x1: " << last;
  EXPECT_GT(seen_seeking, 0) << "the title says \"seeking\" while it runs";
}

// A PageUp held down repeats, in the run it started again and in every later one: its first press
// starts the replay again once, its repeats are no new press, and the system's quit, arriving among
// them, still closes the replay.
TEST(ShownReplay, AHeldPageUpStartsTheReplayAgainOnceAndTheSystemsQuitStillClosesIt) {
  constexpr std::uint16_t kPageUp = 0x21;
  app::ClientOptions options;
  options.replayPath = GAME_RECORDINGS_DIR "/bots_and_reconnect.rec";
  platform::VirtualClock real_time;
  PlayerScript script{.keys = {{5'000'000, kPageUp}}, .quitAt = 7'000'000, .lastKeyHeld = true};
  std::vector<std::string> titles;
  int desktops_opened = 0;
  const int code =
      app::ShowReplay(options, {.openDesktop =
                                    [&](platform::EventLoop& loop) {
                                      ++desktops_opened;
                                      --script.mostDesktops;
                                      return std::make_unique<PlayerScriptDesktop>(loop, real_time, script, titles);
                                    },
                                .realTime = real_time});
  EXPECT_EQ(code, 0) << "the replay diverged";
  EXPECT_EQ(desktops_opened, 2) << "once, and once more for the first press of PageUp";
  EXPECT_TRUE(script.quitAsked);
}

}  // namespace
