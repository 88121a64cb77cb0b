#include "replay_check.h"

#include <cstdio>

#include "client_program.h"
#include "text/visible_text.h"
#include "platform/core/window.h"
#include "record/replay_controls.h"
#include "replay_seams.h"

namespace app {
namespace {

// No display: windows paint into their canvases, waits cost nothing (the recording's clock
// says what time it is), and each present is checked against the recording.
class CheckingWindowSystem final : public platform::WindowSystem {
 public:
  CheckingWindowSystem(platform::EventLoop& loop, record::Replayer& replayer, record::FrameWatch& watch)
      : loop_(loop), replayer_(replayer), watch_(watch) {}

  void PumpInput() override {}
  void WaitForInput(platform::Micros) override {}
  void PaintAndPresent() override {
    for (platform::Window* window : loop_.Windows()) {
      if (window->Visible()) window->Paint();
    }
    replayer_.Presented(watch_);
  }

 private:
  platform::EventLoop& loop_;
  record::Replayer& replayer_;
  record::FrameWatch& watch_;
};

}  // namespace

std::optional<CheckOutcome> RunCheck(const std::string& path, std::string& error) {
  std::unique_ptr<ReplaySeams> replay = ReplaySeams::Open(path, error);
  if (replay == nullptr) return std::nullopt;
  record::Replayer& replayer = replay->Replayer();
  platform::EventLoop loop(replay->LoopClock());
  CheckingWindowSystem system(loop, replayer, replay->Watch());
  const SessionSeams seams = replay->Seams(loop, system, {});
  AttachSeams(loop, seams);
  {
    ClientChoices choices = ChoicesOfRecording(replay->Server());
    choices.logToStandardOutput = false;
    choices.windowStart = WindowStartOfRecording(replayer.GetHeader());
    ClientProgram program(loop, seams, choices);
    // Shown or hidden, the console changes nothing the check looks at, and on Windows showing
    // it would give the process a console window.
    program.client.console.SetWindow(nullptr);
    replay->Watch().Watch(program.client.window);
    program.client.window.Show();
    loop.Run();
    if (!replayer.Divergence() && !replayer.Refusal()) replayer.CheckAllServed();
  }
  return CheckOutcome{replayer.Divergence(), replayer.Refusal(),   replayer.DigestsChecked(), replayer.FramesChecked(),
                      replayer.NowMs(),      replayer.EndsEarly(), replayer.LastLine()};
}

int CheckReplay(const std::string& path) {
  std::string error;
  const std::optional<CheckOutcome> outcome = RunCheck(path, error);
  // The path and whatever the file says reach a terminal only with their control characters shown.
  const std::string shown_path = text::EscapeControlCharacters(path);
  if (!outcome) {
    std::fprintf(stderr, "%s\n", text::EscapeControlCharacters(error).c_str());
    return 2;
  }
  if (outcome->refusal) {
    std::fprintf(stderr, "game-client: %s: %s\n", shown_path.c_str(),
                 text::EscapeControlCharacters(*outcome->refusal).c_str());
    return 2;
  }
  if (outcome->divergence) {
    std::fprintf(stderr, "game-client: %s diverges: %s\n", shown_path.c_str(),
                 text::EscapeControlCharacters(*outcome->divergence).c_str());
    return 1;
  }
  const std::string early = outcome->endsEarly
                                ? "; the file ends early, after line " + std::to_string(outcome->lastLine) +
                                      " (the session went on unrecorded: a crash, a kill or a full disk)"
                                : "";
  std::printf("game-client: %s replays as recorded: %lld digests of %lld frames match (%s)%s\n", shown_path.c_str(),
              static_cast<long long>(outcome->digests), static_cast<long long>(outcome->frames),
              record::ReplayClockText(outcome->lengthMs).c_str(), early.c_str());
  return 0;
}

}  // namespace app
