#include "showing_desktop.h"

#include <algorithm>

#include "text/codepage.h"

namespace app {
namespace {

// The longest the replay sleeps between looks at the player's keys, in µs; and how often a seek,
// which does not sleep, stops to look at them and to show where it stands.
constexpr platform::Micros kLookAtKeysEvery = 20'000;
constexpr platform::Micros kLookWhileSeekingEvery = 100'000;

}  // namespace

ShowingDesktop::ShowingDesktop(platform::Desktop& inner, platform::Clock& real_time, platform::EventLoop& replayed,
                               platform::EventLoop& player_input, record::Replayer& replayer, record::FrameWatch& watch,
                               record::ReplayControls& controls, std::int64_t length_ms)
    : inner_(inner),
      real_time_(real_time),
      replayed_(replayed),
      player_input_(player_input),
      replayer_(replayer),
      watch_(watch),
      controls_(controls),
      length_ms_(length_ms) {
  inner_.SetModalLoopPass([this] { ModalLoopPass(); });
}

ShowingDesktop::~ShowingDesktop() { inner_.SetModalLoopPass(nullptr); }

void ShowingDesktop::WaitForInput(platform::Micros) {
  waiting_ = true;
  // A drag inside TakePlayerInput may have run the replay on to its end.
  while (!Ending() && !replayed_.QuitRequested()) {
    // A seek runs the replay as fast as it goes, looking at the player's keys and showing where it
    // stands a few times a second.
    if (Seeking()) {
      if (const platform::Micros now = real_time_.Now(); now - last_look_ >= kLookWhileSeekingEvery) {
        last_look_ = now;
        TakePlayerInput();
        ShowTitle();
      }
      if (Seeking()) break;
    }
    TakePlayerInput();
    ShowTitle();
    const std::optional<platform::Micros> due = controls_.RealTimeFor(replayer_.NextClockMs());
    const platform::Micros now = real_time_.Now();
    if (due && *due <= now) break;
    inner_.WaitForInput(due ? std::min(*due - now, kLookAtKeysEvery) : kLookAtKeysEvery);
  }
  waiting_ = false;
}

void ShowingDesktop::PaintAndPresent() {
  if (Seeking()) {
    // The frames on the way are painted and checked, not shown.
    for (platform::Window* window : replayed_.Windows()) {
      if (window->Visible()) window->Paint();
    }
  } else {
    inner_.PaintAndPresent();
  }
  replayer_.Presented(watch_);
  controls_.Presented(watch_.Frames(), replayer_.NowMs(), real_time_.Now());
  ShowTitle();
  if (replayer_.Divergence() && !reported_) {
    reported_ = true;
    if (onDivergence) onDivergence(*replayer_.Divergence());
  }
}

void ShowingDesktop::HoldTheEnd() {
  controls_.ReachedTheEnd();
  while (!Ending()) {
    TakePlayerInput();
    ShowTitle();
    inner_.WaitForInput(kLookAtKeysEvery);
  }
}

void ShowingDesktop::ModalLoopPass() {
  // Windows' loop has dispatched the player's input itself.
  player_input_.ProcessMessages();
  ShowTitle();
  // Held anywhere but in the replayed loop's wait (the end held), the picture stays as it is.
  if (!waiting_) return;
  // Windows' loop, and the drag, get their turn again at least as often as the wait looks at keys.
  const platform::Micros until = real_time_.Now() + kLookAtKeysEvery;
  // The passes are no wait: a timer of Windows' loop met inside one runs none.
  waiting_ = false;
  while (!Ending() && !replayed_.QuitRequested() && ReplayDue() && real_time_.Now() < until) {
    replayed_.RunPassesUntilWait();
  }
  waiting_ = true;
}

void ShowingDesktop::TakePlayerInput() {
  const std::uint64_t system_quits_before = replayed_.QuitRequests() - own_quits_;
  inner_.PumpInput();
  player_input_.ProcessMessages();
  // The system asking the replayed loop to end (SIGINT, SIGTERM), also once the end is held, and
  // also when a key asked to start again in the same pass: the replay closes. Home, a seek back
  // and the window's close end the run through EndThisRun.
  if (replayed_.QuitRequests() - own_quits_ != system_quits_before) closed_ = true;
}

bool ShowingDesktop::ReplayDue() {
  const std::optional<platform::Micros> due = controls_.RealTimeFor(replayer_.NextClockMs());
  return due && *due <= real_time_.Now();
}

void ShowingDesktop::ShowTitle() {
  if (game_window_ == nullptr || game_window_->Native() == nullptr) return;
  const std::int64_t now = replayer_.Finished() ? length_ms_ : replayer_.NowMs();
  const std::u16string title = game_window_->Caption() + u"  " + text::FromUtf8(controls_.Title(now, length_ms_));
  // The game sets its own caption when its status changes, which shows it without ours.
  if (title == shown_title_ && game_window_->CaptionWrites() == caption_writes_under_title_) return;
  shown_title_ = title;
  caption_writes_under_title_ = game_window_->CaptionWrites();
  game_window_->Native()->SetTitle(title);
}

}  // namespace app
