#include "replay_show.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "client_program.h"
#include "platform/core/clock.h"
#include "platform/core/desktop.h"
#include "platform/core/standard_output.h"
#include "platform/core/window.h"
#include "record/frame_watch.h"
#include "record/replay_controls.h"
#include "record/replayer.h"
#include "replay_check.h"
#include "replay_settings.h"
#include "text/codepage.h"

namespace app {
namespace {

// The longest the replay sleeps between looks at the player's keys, in µs.
constexpr platform::Micros kLookAtKeysEvery = 20'000;

enum class ShowEnd { kClosed, kRestart };

// The desktop of the build around a replayed loop. The player's input, which the loop hands to
// a loop of its own (EventLoop::DivertInputTo), runs here, as the replay's keys; waits last as
// long as the pace of the replay says; each present is checked and the title told where the
// replay stands.
class ShowingDesktop final : public platform::Desktop {
 public:
  ShowingDesktop(platform::Desktop& inner, platform::EventLoop& player_input, record::Replayer& replayer,
                 record::FrameWatch& watch, record::ReplayControls& controls)
      : inner_(inner), player_input_(player_input), replayer_(replayer), watch_(watch), controls_(controls) {}

  void AttachTo(platform::Window& window, bool is_form) override { inner_.AttachTo(window, is_form); }
  void SetScale(double scale) override { inner_.SetScale(scale); }
  void SetWindowIcon(const platform::Window& window, const std::uint32_t* argb, int size) override {
    inner_.SetWindowIcon(window, argb, size);
  }

  void PumpInput() override { TakePlayerInput(); }

  void WaitForInput(platform::Micros) override {
    while (!Ending()) {
      TakePlayerInput();
      ShowTitle();
      const std::optional<platform::Micros> due = controls_.RealTimeFor(replayer_.NextClockMs());
      const platform::Micros now = real_clock_.Now();
      if (due && *due <= now) return;
      inner_.WaitForInput(due ? std::min(*due - now, kLookAtKeysEvery) : kLookAtKeysEvery);
    }
  }

  void PaintAndPresent() override {
    inner_.PaintAndPresent();
    replayer_.Presented(watch_);
    controls_.Presented(watch_.Frames(), replayer_.NowMs(), real_clock_.Now());
    ShowTitle();
    if (replayer_.Divergence() && !reported_) {
      reported_ = true;
      if (onDivergence) onDivergence(*replayer_.Divergence());
    }
  }

  // After the last recorded read: the picture stays until the window closes or Home.
  void HoldTheEnd() {
    while (!Ending()) {
      TakePlayerInput();
      ShowTitle();
      inner_.WaitForInput(kLookAtKeysEvery);
    }
  }

  void Watch(platform::Window& game_window) { game_window_ = &game_window; }
  void Close() { closed_ = true; }
  bool Closed() const { return closed_ || player_input_.QuitRequested(); }
  bool Ending() const { return Closed() || controls_.RestartRequested(); }
  platform::Micros RealNow() const { return real_clock_.Now(); }

  std::function<void(const std::string&)> onDivergence;

 private:
  void TakePlayerInput() {
    inner_.PumpInput();
    player_input_.ProcessMessages();
  }

  void ShowTitle() {
    if (game_window_ == nullptr || game_window_->Native() == nullptr) return;
    const std::int64_t now = replayer_.Finished() ? replayer_.LengthMs() : replayer_.NowMs();
    const std::u16string title =
        game_window_->Caption() + u"  " + text::FromUtf8(controls_.Title(now, replayer_.LengthMs()));
    // The game sets its own caption when its status changes, which shows it without ours.
    if (title == shown_title_ && game_window_->Caption() == caption_under_title_) return;
    shown_title_ = title;
    caption_under_title_ = game_window_->Caption();
    game_window_->Native()->SetTitle(title);
  }

  platform::Desktop& inner_;
  platform::EventLoop& player_input_;
  record::Replayer& replayer_;
  record::FrameWatch& watch_;
  record::ReplayControls& controls_;
  platform::MonotonicClock real_clock_;
  platform::Window* game_window_ = nullptr;
  std::u16string shown_title_, caption_under_title_;
  bool closed_ = false;
  bool reported_ = false;
};

ShowEnd ShowOnce(const record::Recording& recording, const ClientOptions& options, bool& diverged) {
  record::Replayer replayer(recording);
  replayer.stopAtDivergence = false;
  record::FrameWatch watch = ReplayFrameWatch(recording);
  record::ReplayControls controls;
  platform::MonotonicClock real_clock;
  platform::EventLoop player_input(real_clock);
  platform::EventLoop loop(replayer.Clock());
  replayer.Attach(loop);
  loop.DivertInputTo(&player_input);
  std::unique_ptr<platform::Desktop> desktop = platform::OpenDesktop(loop);
  if (options.scale) {
    desktop->SetScale(*options.scale);
  } else if (!recording.header.scale.empty()) {
    desktop->SetScale(std::atof(recording.header.scale.c_str()));
  }
  ShowingDesktop showing(*desktop, player_input, replayer, watch, controls);
  loop.SetWindowSystem(&showing);
  // The player's keys drive the replay's time; the game gets only the recorded ones.
  loop.windowInputGate = [&](platform::Window&, const platform::WindowInput& input) {
    if (input.kind == platform::WindowInput::Kind::kKeyDown) {
      controls.Press(static_cast<std::uint16_t>(input.a), replayer.NowMs(), showing.RealNow(), watch.Frames());
    }
    if (input.kind == platform::WindowInput::Kind::kClose) showing.Close();
    if (showing.Ending()) loop.Quit();
    return false;
  };
  {
    ClientSettings settings = ReplaySettings(recording, replayer);
    settings.logSink = [&watch](std::string_view line) { watch.Logged(line); };
    ClientProgram program(loop, std::move(settings));
    showing.onDivergence = [&program, &diverged](const std::string& what) {
      diverged = true;
      std::fprintf(stderr, "game-client: the replay diverges: %s\n", what.c_str());
      program.client.log.Line(text::FromUtf8("The replay diverges: " + what));
    };
    program.AttachTo(showing);
    watch.Watch(program.client.window);
    showing.Watch(program.client.window);
    program.client.window.Show();
    loop.Run();
    if (replayer.Finished()) showing.HoldTheEnd();
  }
  return showing.Closed() ? ShowEnd::kClosed : ShowEnd::kRestart;
}

}  // namespace

int ShowReplay(const ClientOptions& options) {
  std::string error;
  const std::optional<record::Recording> recording = LoadRecording(*options.replayPath, error);
  if (!recording) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  constexpr const char* kNeedsDesktop = "game-client: needs a graphical session (X11 or Wayland)";
  if (!platform::HasGraphicalSession()) {
    std::fprintf(stderr, "%s: DISPLAY and WAYLAND_DISPLAY are not set (--check replays without one)\n", kNeedsDesktop);
    return 1;
  }
  platform::MakeStandardOutputBinary();
  bool diverged = false;
  try {
    while (ShowOnce(*recording, options, diverged) == ShowEnd::kRestart) {
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s, none could be opened (%s)\n", kNeedsDesktop, failure.what());
    return 1;
  }
  return diverged ? 1 : 0;
}

}  // namespace app
