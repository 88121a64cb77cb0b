#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/desktop.h"
#include "platform/core/event_loop.h"
#include "platform/core/window.h"
#include "record/frame_watch.h"
#include "record/replay_controls.h"
#include "record/replayer.h"

namespace app {

// The desktop of the build around a replayed loop, for a replay shown to a person. The player's
// input, which the replayed loop hands to a loop of its own (EventLoop::DivertInputTo), runs here
// as the replay's keys; waits last as long as the pace of the replay says, on `real_time`; each
// present is checked against the recording and the title told where the replay stands.
//
// The system's input is taken only in the waits between the replayed loop's passes, never inside
// one. So when Windows holds the thread in its own loop while the user drags or sizes a window,
// it holds it in such a wait, and the replay's passes go on from there as the loop makes them
// (EventLoop::RunPassesUntilWait), paced, presented and checked as ever: the drag changes nothing
// the replay shows or checks.
class ShowingDesktop final : public platform::Desktop {
 public:
  ShowingDesktop(platform::Desktop& inner, platform::Clock& real_time, platform::EventLoop& replayed,
                 platform::EventLoop& player_input, record::Replayer& replayer, record::FrameWatch& watch,
                 record::ReplayControls& controls, std::int64_t length_ms);
  ~ShowingDesktop() override;
  ShowingDesktop(const ShowingDesktop&) = delete;
  ShowingDesktop& operator=(const ShowingDesktop&) = delete;

  void AttachTo(platform::Window& window, bool is_form) override { inner_.AttachTo(window, is_form); }
  void SetScale(double scale) override { inner_.SetScale(scale); }
  bool IsOnScreen(const platform::WindowPlace& place) const override { return inner_.IsOnScreen(place); }
  void SetWindowIcon(const platform::Window& window, const std::uint32_t* argb, int size) override {
    inner_.SetWindowIcon(window, argb, size);
  }

  // The replayed loop's passes take no input of the system's: the replay's own are recorded.
  void PumpInput() override {}
  void WaitForInput(platform::Micros timeout) override;
  void PaintAndPresent() override;

  // After the last recorded read: the picture stays until the window closes or Home.
  void HoldTheEnd();

  void Watch(platform::Window& game_window) { game_window_ = &game_window; }
  void Close() { closed_ = true; }
  // Ends this run of the replay, for the player's close or start again: a quit of the replayed
  // loop that is not the system's.
  void EndThisRun() {
    ++own_quits_;
    replayed_.Quit();
  }
  bool Closed() const { return closed_ || player_input_.QuitRequested(); }
  bool Ending() const { return Closed() || controls_.RestartRequested(); }
  platform::Micros RealNow() const { return real_time_.Now(); }

  std::function<void(const std::string&)> onDivergence;

 private:
  // What the timer of Windows' own loop runs while the user drags or sizes a window.
  void ModalLoopPass();
  void TakePlayerInput();
  // Whether the recording's next clock reading is due in real time.
  bool ReplayDue();
  bool Seeking() const { return controls_.SeekingTo().has_value(); }
  void ShowTitle();

  platform::Desktop& inner_;
  platform::Clock& real_time_;
  platform::EventLoop& replayed_;
  platform::EventLoop& player_input_;
  record::Replayer& replayer_;
  record::FrameWatch& watch_;
  record::ReplayControls& controls_;
  std::int64_t length_ms_;
  platform::Window* game_window_ = nullptr;
  std::u16string shown_title_;
  std::uint64_t caption_writes_under_title_ = 0;
  // The replayed loop sits in its wait, between two passes: where its next passes may run.
  bool waiting_ = false;
  platform::Micros last_look_ = 0;
  bool closed_ = false;
  // The replayed loop's quits that EndThisRun asked, told apart from the system's (SIGINT, SIGTERM).
  std::uint64_t own_quits_ = 0;
  bool reported_ = false;
};

}  // namespace app
