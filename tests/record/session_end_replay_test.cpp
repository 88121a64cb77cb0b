// A recorded session replays as recorded, end line and all, whichever way its process ended: the
// game window closed or a signal, which end the loop; the console closed, the X server lost in
// the middle of a pass of the loop, or another thread (Windows' console handler), which end the
// process at once. Recorded headless on a virtual clock against a loopback server, each end made
// as the program makes it, a process ended at once leaving the file as its end left it; then
// checked as --check does.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "app/client_program.h"
#include "app/replay_check.h"
#include "app/screenshot_files.h"
#include "app/session_seams.h"
#include "platform/core/clock.h"
#include "platform/core/event_loop.h"
#include "platform/core/wall_clock.h"
#include "platform/core/window.h"
#include "platform/headless/window_system.h"
#include "platform/socket/call_table.h"
#include "record/frame_watch.h"
#include "record/input_layers.h"
#include "record/picture_layers.h"
#include "record/present_layers.h"
#include "record/recorder.h"
#include "record/recording_end.h"
#include "record/socket_layers.h"
#include "record/time_layers.h"
#include "tests/support/loopback_server.h"
#include "tests/support/recording_text.h"
#include "tests/support/scripted_resolver.h"
#include "ui/game_window_layout.h"

namespace {

enum class Ending {
  kGameWindowClosed,        // the loop ends; the file is finished after it
  kSignal,                  // the loop quits after a present; the file is finished after it
  kConsoleClosed,           // at once, from the console's close
  kAtOnceInThePump,         // at once while the window system is asked for input: the X server gone
  kAtOnceAtADigestPresent,  // at once in a present whose frame has a digest: the X server gone there
  kFromAnotherThread,       // at once from another thread, which the loop answers after its next present
};

constexpr std::uint16_t kD = 'D', kA = 'A';
constexpr platform::Micros kMoveFrom = 300'000, kTurnEvery = 250'000, kEndFrom = 2'500'000;

// The headless desktop of the recorded session: the game window activated, from kMoveFrom on D and
// A held in turn, a quarter second each, so that the avatar moves in every frame and stays in
// sight (a frame whose picture is the last one's is no presented frame), a digest line at every
// 60th presented frame, and from kEndFrom on the end of the session.
class EndingDesktop final : public platform::WindowSystem {
 public:
  EndingDesktop(platform::EventLoop& loop, platform::VirtualClock& clock, record::Recorder& recorder,
                record::RecordingEnd& end, record::FrameWatch& watch, Ending ending)
      : loop_(loop),
        clock_(clock),
        recorder_(recorder),
        end_(end),
        watch_(watch),
        ending_(ending),
        start_(clock.Now()) {}
  ~EndingDesktop() override {
    if (asker_.joinable()) asker_.join();
  }

  void Play(app::ClientProgram& program) {
    program_ = &program;
    program.console.GetWindow().onCloseRequest = [this] { EndAtOnce(); };
  }

  // What a process ended at once leaves: the file finished, nothing written after.
  void EndAtOnce() {
    end_.FinishBeforeTheProcessEnds(std::chrono::milliseconds(0));
    loop_.Quit();
  }

  void PumpInput() override {
    if (program_ == nullptr) return;
    platform::Window& game = program_->client.window;
    const platform::Micros at = clock_.Now() - start_;
    if (!activated_) {
      activated_ = true;
      loop_.PostInput([&game] { game.Activate(); });
    }
    if (at >= kMoveFrom) {
      const std::uint16_t key = (at - kMoveFrom) / kTurnEvery % 2 == 0 ? kD : kA;
      if (key != held_) {
        if (held_ != 0) loop_.PostInput([&game, up = held_] { game.KeyUp(up, up); });
        loop_.PostInput([&game, key] { game.KeyDown(key, key); });
        held_ = key;
      }
    }
    if (ending_started_ || at < kEndFrom) return;
    ending_started_ = true;
    switch (ending_) {
      case Ending::kGameWindowClosed: loop_.PostInput([&game] { game.RequestClose(); }); return;
      case Ending::kConsoleClosed:
        loop_.PostInput([console = &program_->console.GetWindow()] { console->RequestClose(); });
        return;
      case Ending::kAtOnceInThePump: EndAtOnce(); return;
      case Ending::kFromAnotherThread:
        asker_ = std::thread([this] { end_.FinishBeforeTheProcessEnds(std::chrono::seconds(60)); });
        return;
      case Ending::kSignal:
      case Ending::kAtOnceAtADigestPresent: return;
    }
  }
  void WaitForInput(platform::Micros timeout) override { headless_.WaitForInput(timeout); }
  void PaintAndPresent() override {
    headless_.PaintAndPresent();
    const std::optional<record::FrameDigest> digest = watch_.Presented();
    if (digest) record::WriteFrame(recorder_, *digest);
    recorder_.Flush();
    if (!ending_started_) return;
    switch (ending_) {
      case Ending::kSignal: loop_.Quit(); return;
      case Ending::kAtOnceAtADigestPresent:
        if (digest) EndAtOnce();
        return;
      case Ending::kFromAnotherThread:
        end_.AfterPresent();
        if (!recorder_.Recording()) loop_.Quit();
        return;
      default: return;
    }
  }

 private:
  platform::EventLoop& loop_;
  platform::VirtualClock& clock_;
  record::Recorder& recorder_;
  record::RecordingEnd& end_;
  record::FrameWatch& watch_;
  platform::HeadlessWindowSystem headless_{loop_, &clock_};
  Ending ending_;
  platform::Micros start_;
  app::ClientProgram* program_ = nullptr;
  bool activated_ = false;
  std::uint16_t held_ = 0;
  bool ending_started_ = false;
  std::thread asker_;
};

// Records the game against `server` on a virtual clock, ended by `ending`; the file's path.
std::string RecordSession(const LoopbackServer& server, Ending ending, const std::string& name) {
  const std::string path = testing::TempDir() + "/" + name;
  platform::VirtualClock clock;
  clock.Set(platform::TickTime(6000));
  record::Header header;
  header.clientVersion = "test";
  header.server = "127.0.0.1:" + std::to_string(server.Port());
  header.width = ui::GameWindowLayout().window.clientWidth;
  header.height = ui::GameWindowLayout().window.clientHeight;
  header.seed = 7;
  header.clockMicros = record::ClockStepAtOrBefore(clock.Now());
  header.wallMicros = platform::SystemWallClock().NowMicros();
  std::string why;
  record::Recorder recorder(record::RecordingFile::Open(path, why), header);
  recorder.Begin();
  record::RecordingEnd end(recorder);
  record::RecordingClock recording_clock(clock, recorder);
  record::RecordingSocketCalls socket_calls(platform::SystemSocketCalls(), recorder);
  record::RecordingWallClock wall_clock(platform::SystemWallClock(), recorder);
  app::PictureFolder no_pictures(std::nullopt);
  record::RecordingPictureFiles picture_files(no_pictures, recorder);
  NoAddressResolver resolver;
  record::FrameWatch watch;
  record::WindowRoles windows;
  platform::EventLoop loop(recording_clock);
  EndingDesktop desktop(loop, clock, recorder, end, watch, ending);
  const app::SessionSeams seams{.loopClock = recording_clock,
                                .windowSystem = desktop,
                                .inputGate = record::RecordingInputGate(windows, recorder),
                                .windows = windows,
                                .timeOfDay = wall_clock,
                                .socketCalls = socket_calls,
                                .resolver = resolver,
                                .seed = header.seed,
                                .keySettings = {},
                                .rules = {},
                                .logWatch = [&watch](std::string_view line) { watch.Logged(line); },
                                .pictureFiles = picture_files};
  app::AttachSeams(loop, seams);
  {
    app::ClientProgram program(loop, seams,
                               {.host = u"127.0.0.1", .port = server.PortText(), .logToStandardOutput = false});
    program.client.console.SetWindow(nullptr);
    watch.Watch(program.client.window);
    desktop.Play(program);
    program.client.window.Show();
    loop.Run();
  }
  // The loop's end finishes the file; after an end at once this adds nothing.
  end.Finish();
  return path;
}

app::CheckOutcome Check(const std::string& path) {
  std::string error;
  const std::optional<app::CheckOutcome> outcome = app::RunCheck(path, error);
  EXPECT_TRUE(outcome) << error;
  return outcome.value_or(app::CheckOutcome{});
}

bool IsSocketCallLine(const std::string& line) {
  for (const char* kind : {"open", "nonblock", "connect", "progress", "send", "peek", "recv", "peer"}) {
    if (line.starts_with("{\"k\":\"" + std::string(kind) + "\"")) return true;
  }
  return false;
}

TEST(SessionEndReplay, EveryEndOfTheProcessLeavesAFileThatReplaysAsRecordedToItsEndLine) {
  LoopbackServer server;
  const struct {
    Ending ending;
    const char* name;
  } ends[] = {
      {Ending::kGameWindowClosed, "end_game_window_closed.rec"},
      {Ending::kSignal, "end_signal.rec"},
      {Ending::kConsoleClosed, "end_console_closed.rec"},
      {Ending::kAtOnceInThePump, "end_in_the_pump.rec"},
      {Ending::kAtOnceAtADigestPresent, "end_at_a_digest_present.rec"},
      {Ending::kFromAnotherThread, "end_from_another_thread.rec"},
  };
  for (const auto& [ending, name] : ends) {
    SCOPED_TRACE(name);
    const std::string path = RecordSession(server, ending, name);
    const std::string text = RecordingText(path);
    const std::size_t last_line = text.rfind('\n', text.size() - 2) + 1;
    ASSERT_TRUE(text.substr(last_line).starts_with("{\"k\":\"end\"")) << text.substr(last_line);
    if (ending == Ending::kAtOnceAtADigestPresent) {
      // Ended right after a frame the replay must present too, though it comes after the last read.
      const std::size_t before_last = text.rfind('\n', last_line - 2) + 1;
      ASSERT_TRUE(text.substr(before_last).starts_with("{\"k\":\"frame\"")) << text.substr(before_last);
    }
    const app::CheckOutcome outcome = Check(path);
    EXPECT_FALSE(outcome.divergence) << *outcome.divergence;
    EXPECT_FALSE(outcome.refusal) << *outcome.refusal;
    EXPECT_FALSE(outcome.endsEarly);
    EXPECT_GE(outcome.digests, 2);
  }
}

// Past the last read the replay forgives what the client asks that the session never got to ask;
// before it, a socket call the recording lacks is still the divergence.
TEST(SessionEndReplay, ASocketCallTheRecordingLacksBeforeItsLastReadStillDiverges) {
  LoopbackServer server;
  const std::string path = RecordSession(server, Ending::kGameWindowClosed, "end_missing_call.rec");
  std::istringstream lines(RecordingText(path));
  std::string line, text, last_call;
  std::vector<std::string> kept;
  while (std::getline(lines, line)) kept.push_back(line);
  for (std::size_t i = kept.size(); i-- > 0;) {
    if (!IsSocketCallLine(kept[i])) continue;
    last_call = kept[i];
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
  ASSERT_FALSE(last_call.empty());
  for (const std::string& kept_line : kept) text += kept_line + "\n";
  const std::string cut = testing::TempDir() + "/end_missing_call_cut.txt";
  ASSERT_TRUE(WriteRecordingText(cut, text));
  const app::CheckOutcome outcome = Check(cut);
  ASSERT_TRUE(outcome.divergence) << "without " << last_call;
  EXPECT_NE(outcome.divergence->find("after the recording's last"), std::string::npos) << *outcome.divergence;
}

}  // namespace
