#include "replay_check.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "client_program.h"
#include "platform/core/window.h"
#include "record/frame_watch.h"
#include "record/replay_controls.h"
#include "record/replayer.h"
#include "replay_settings.h"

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

std::optional<record::Recording> LoadRecording(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "game-client: cannot read the recording '" + path + "'";
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  record::ReadResult read = record::ReadRecording(text.str());
  if (!read.recording) {
    error = "game-client: " + path + ": " + read.error;
    return std::nullopt;
  }
  return std::move(read.recording);
}

CheckOutcome RunCheck(const record::Recording& recording) {
  record::Replayer replayer(recording);
  record::FrameWatch watch = ReplayFrameWatch(recording);
  platform::EventLoop loop(replayer.Clock());
  replayer.Attach(loop);
  CheckingWindowSystem system(loop, replayer, watch);
  loop.SetWindowSystem(&system);
  {
    ClientSettings settings = ReplaySettings(recording, replayer);
    settings.logSink = [&watch](std::string_view line) { watch.Logged(line); };
    settings.logToStandardOutput = false;
    ClientProgram program(loop, std::move(settings));
    // Shown or hidden, the console changes nothing the check looks at, and on Windows showing
    // it would give the process a console window.
    program.client.console.SetWindow(nullptr);
    watch.Watch(program.client.window);
    program.client.window.Show();
    loop.Run();
    if (!replayer.Divergence()) replayer.CheckAllServed();
  }
  return {replayer.Divergence(), replayer.DigestsChecked(), replayer.FramesChecked(), replayer.LengthMs()};
}

int CheckReplay(const std::string& path) {
  std::string error;
  const std::optional<record::Recording> recording = LoadRecording(path, error);
  if (!recording) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  const CheckOutcome outcome = RunCheck(*recording);
  if (outcome.divergence) {
    std::fprintf(stderr, "game-client: %s diverges: %s\n", path.c_str(), outcome.divergence->c_str());
    return 1;
  }
  std::printf("game-client: %s replays as recorded: %lld digests of %lld frames match (%s)\n", path.c_str(),
              static_cast<long long>(outcome.digests), static_cast<long long>(outcome.frames),
              record::ReplayClockText(outcome.lengthMs).c_str());
  return 0;
}

}  // namespace app
