#include "replay_show.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "client_program.h"
#include "platform/core/clock.h"
#include "platform/core/desktop.h"
#include "platform/core/standard_output.h"
#include "platform/core/window.h"
#include "record/frame_watch.h"
#include "record/replay_controls.h"
#include "record/replayer.h"
#include "client/visible_controls.h"
#include "command_line.h"
#include "desktop_start.h"
#include "replay_seams.h"
#include "text/codepage.h"

namespace app {
namespace {

// The longest the replay sleeps between looks at the player's keys, in µs; and how often a seek,
// which does not sleep, stops to look at them and to show where it stands.
constexpr platform::Micros kLookAtKeysEvery = 20'000;
constexpr platform::Micros kLookWhileSeekingEvery = 100'000;

enum class ShowEnd { kClosed, kRestart, kNoDesktop };

// The desktop of the build around a replayed loop. The player's input, which the loop hands to
// a loop of its own (EventLoop::DivertInputTo), runs here, as the replay's keys; waits last as
// long as the pace of the replay says; each present is checked and the title told where the
// replay stands.
class ShowingDesktop final : public platform::Desktop {
 public:
  ShowingDesktop(platform::Desktop& inner, platform::EventLoop& loop, platform::EventLoop& player_input,
                 record::Replayer& replayer, record::FrameWatch& watch, record::ReplayControls& controls,
                 std::int64_t length_ms)
      : inner_(inner),
        loop_(loop),
        player_input_(player_input),
        replayer_(replayer),
        watch_(watch),
        controls_(controls),
        length_ms_(length_ms) {}

  void AttachTo(platform::Window& window, bool is_form) override { inner_.AttachTo(window, is_form); }
  void SetScale(double scale) override { inner_.SetScale(scale); }
  bool IsOnScreen(const platform::WindowPlace& place) const override { return inner_.IsOnScreen(place); }
  void SetWindowIcon(const platform::Window& window, const std::uint32_t* argb, int size) override {
    inner_.SetWindowIcon(window, argb, size);
  }

  void PumpInput() override {
    if (!Seeking()) TakePlayerInput();
  }

  void WaitForInput(platform::Micros) override {
    while (!Ending()) {
      // A seek runs the replay as fast as it goes, looking at the player's keys and showing where
      // it stands a few times a second.
      if (Seeking()) {
        if (const platform::Micros now = real_clock_.Now(); now - last_look_ >= kLookWhileSeekingEvery) {
          last_look_ = now;
          TakePlayerInput();
          ShowTitle();
        }
        return;
      }
      TakePlayerInput();
      ShowTitle();
      const std::optional<platform::Micros> due = controls_.RealTimeFor(replayer_.NextClockMs());
      const platform::Micros now = real_clock_.Now();
      if (due && *due <= now) return;
      inner_.WaitForInput(due ? std::min(*due - now, kLookAtKeysEvery) : kLookAtKeysEvery);
    }
  }

  void PaintAndPresent() override {
    if (Seeking()) {
      // The frames on the way are painted and checked, not shown.
      for (platform::Window* window : loop_.Windows()) {
        if (window->Visible()) window->Paint();
      }
    } else {
      inner_.PaintAndPresent();
    }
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
    controls_.ReachedTheEnd();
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
  bool Seeking() const { return controls_.SeekingTo().has_value(); }

  void ShowTitle() {
    if (game_window_ == nullptr || game_window_->Native() == nullptr) return;
    const std::int64_t now = replayer_.Finished() ? length_ms_ : replayer_.NowMs();
    const std::u16string title = game_window_->Caption() + u"  " + text::FromUtf8(controls_.Title(now, length_ms_));
    // The game sets its own caption when its status changes, which shows it without ours.
    if (title == shown_title_ && game_window_->Caption() == caption_under_title_) return;
    shown_title_ = title;
    caption_under_title_ = game_window_->Caption();
    game_window_->Native()->SetTitle(title);
  }

  platform::Desktop& inner_;
  platform::EventLoop& loop_;
  platform::EventLoop& player_input_;
  record::Replayer& replayer_;
  record::FrameWatch& watch_;
  record::ReplayControls& controls_;
  std::int64_t length_ms_;
  platform::MonotonicClock real_clock_;
  platform::Window* game_window_ = nullptr;
  std::u16string shown_title_, caption_under_title_;
  platform::Micros last_look_ = 0;
  bool closed_ = false;
  bool reported_ = false;
};

ShowEnd ShowOnce(const std::string& path, const ClientOptions& options, record::ReplayControls& controls,
                 bool& diverged) {
  std::string error;
  std::unique_ptr<ReplaySeams> replay = ReplaySeams::Open(path, error);
  if (replay == nullptr) throw std::runtime_error(error);
  record::Replayer& replayer = replay->Replayer();
  replayer.stopAtDivergence = false;
  platform::MonotonicClock real_clock;
  platform::EventLoop player_input(real_clock);
  platform::EventLoop loop(replay->LoopClock());
  loop.DivertInputTo(&player_input);
  std::unique_ptr<platform::Desktop> desktop = OpenDesktopOrSay(loop, " (--check replays without one)");
  if (desktop == nullptr) return ShowEnd::kNoDesktop;
  if (options.scale) {
    desktop->SetScale(*options.scale);
  } else if (const std::optional<double> scale = ScaleFromText(replay->GetHeader().scale)) {
    desktop->SetScale(*scale);
  }
  ShowingDesktop showing(*desktop, loop, player_input, replayer, replay->Watch(), controls, replay->LengthMs());
  // The player's keys drive the replay's time; the game gets only the recorded ones.
  const SessionSeams seams = replay->Seams(loop, showing, [&](platform::Window&, const platform::WindowInput& input) {
    if (input.kind == platform::WindowInput::Kind::kKeyDown) {
      controls.Press(static_cast<std::uint16_t>(input.a), replayer.NowMs(), showing.RealNow(),
                     replay->Watch().Frames());
    }
    if (input.kind == platform::WindowInput::Kind::kClose) showing.Close();
    if (showing.Ending()) loop.Quit();
    return false;
  });
  AttachSeams(loop, seams);
  {
    ClientChoices choices = ChoicesOfRecording(replay->Server());
    choices.windowStart = WindowStartOfRecording(replay->Replayer().GetHeader());
    ClientProgram program(loop, seams, choices);
    showing.onDivergence = [&program, &diverged](const std::string& what) {
      diverged = true;
      std::fprintf(stderr, "game-client: the replay diverges: %s\n", client::EscapeControlBytes(what).c_str());
      program.client.log.Line(text::FromUtf8("The replay diverges: " + what));
    };
    program.AttachTo(showing);
    replay->Watch().Watch(program.client.window);
    showing.Watch(program.client.window);
    program.client.window.Show();
    loop.Run();
    if (replayer.Refusal()) {
      std::fprintf(stderr, "game-client: %s: %s\n", client::EscapeControlBytes(path).c_str(),
                   client::EscapeControlBytes(*replayer.Refusal()).c_str());
      program.client.log.Line(text::FromUtf8("The recording stops here: " + *replayer.Refusal()));
      diverged = true;
    } else if (replayer.Finished() && replayer.EndsEarly()) {
      const std::string where = "the recording ends early, after line " + std::to_string(replayer.LastLine()) +
                                ": the session went on unrecorded";
      std::fprintf(stderr, "game-client: %s: %s\n", client::EscapeControlBytes(path).c_str(), where.c_str());
      program.client.log.Line(text::FromUtf8("The replay stops here: " + where));
    }
    if (replayer.Finished() || replayer.Refusal()) showing.HoldTheEnd();
  }
  return showing.Closed() ? ShowEnd::kClosed : ShowEnd::kRestart;
}

}  // namespace

int ShowReplay(const ClientOptions& options) {
  std::string error;
  // The header is read first, so that a file refused costs one line and no window.
  if (ReplaySeams::Open(*options.replayPath, error) == nullptr) {
    std::fprintf(stderr, "%s\n", client::EscapeControlBytes(error).c_str());
    return 2;
  }
  platform::MakeStandardOutputBinary();
  bool diverged = false;
  ShowEnd end;
  record::ReplayControls controls;
  try {
    while ((end = ShowOnce(*options.replayPath, options, controls, diverged)) == ShowEnd::kRestart) {
      controls.Restarted();
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "game-client: %s\n", client::EscapeControlBytes(failure.what()).c_str());
    return 2;
  }
  if (end == ShowEnd::kNoDesktop) return 1;
  return diverged ? 1 : 0;
}

}  // namespace app
