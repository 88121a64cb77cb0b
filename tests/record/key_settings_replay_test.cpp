// A session recorded with a key settings file replays with the keys and the console lines that
// file gave it, whatever file (or none) the replaying machine has: the replay takes the file's
// text from the recording's header. Recorded headless on a virtual clock, the player's keys
// pressed at set times, and checked as --check does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/client_program.h"
#include "app/session_seams.h"
#include "app/replay_check.h"
#include "app/screenshot_files.h"
#include "platform/core/clock.h"
#include "platform/core/event_loop.h"
#include "platform/core/wall_clock.h"
#include "platform/headless/window_system.h"
#include "platform/socket/call_table.h"
#include "record/frame_watch.h"
#include "record/input_layers.h"
#include "record/picture_layers.h"
#include "record/present_layers.h"
#include "record/recorder.h"
#include "record/socket_layers.h"
#include "record/time_layers.h"
#include "tests/support/recording_text.h"
#include "tests/support/scripted_resolver.h"
#include "ui/game_window_layout.h"
#include "ui/window_place.h"

namespace {

struct ScriptedKey {
  platform::Micros at;  // after the start
  bool down;
  std::uint16_t key, place;
};

// The headless desktop of a recorded session: the player's keys at their times, a digest line
// at every 60th presented frame, and the end of the session at `end`.
class ScriptedDesktop final : public platform::WindowSystem {
 public:
  ScriptedDesktop(platform::EventLoop& loop, platform::VirtualClock& clock, record::Recorder& recorder,
                  record::FrameWatch& watch, std::vector<ScriptedKey> keys, platform::Micros end)
      : loop_(loop),
        clock_(clock),
        recorder_(recorder),
        watch_(watch),
        keys_(std::move(keys)),
        start_(clock.Now()),
        end_(start_ + end) {}

  void Play(platform::Window& window) { window_ = &window; }

  void PumpInput() override {
    if (window_ == nullptr) return;
    if (!activated_) {
      activated_ = true;
      loop_.PostInput([this] { window_->Activate(); });
    }
    while (next_ < keys_.size() && start_ + keys_[next_].at <= clock_.Now()) {
      const ScriptedKey key = keys_[next_++];
      loop_.PostInput(
          [this, key] { key.down ? window_->KeyDown(key.key, key.place) : window_->KeyUp(key.key, key.place); });
    }
    if (clock_.Now() >= end_) loop_.Quit();
  }
  void WaitForInput(platform::Micros timeout) override {
    // Wakes for the next key as a desktop would for the key's event.
    platform::Micros until = std::min(clock_.Now() + timeout, end_);
    if (next_ < keys_.size()) until = std::min(until, start_ + keys_[next_].at);
    clock_.Set(std::max(clock_.Now(), until));
  }
  void PaintAndPresent() override {
    headless_.PaintAndPresent();
    if (std::optional<record::FrameDigest> digest = watch_.Presented()) record::WriteFrame(recorder_, *digest);
    recorder_.Flush();
  }

 private:
  platform::EventLoop& loop_;
  platform::VirtualClock& clock_;
  record::Recorder& recorder_;
  record::FrameWatch& watch_;
  platform::HeadlessWindowSystem headless_{loop_};
  std::vector<ScriptedKey> keys_;
  std::size_t next_ = 0;
  platform::Micros start_, end_;
  platform::Window* window_ = nullptr;
  bool activated_ = false;
};

// Records the game on a virtual clock, against a port nothing listens on, with `key_settings`
// as the key settings file start-up read; the file's path.
std::string RecordSession(const platform::SettingsFile& key_settings, const std::vector<ScriptedKey>& keys,
                          platform::PictureFiles& pictures = app::SystemPictureFiles(),
                          const ui::WindowStart& window_start = {}) {
  const std::string path = testing::TempDir() + "/key_settings_session.rec";
  platform::VirtualClock clock;
  clock.Set(platform::TickTime(6000));
  record::Header header;
  header.clientVersion = "test";
  header.server = "127.0.0.1:1";
  const platform::WindowPlace place = window_start.place.value_or(platform::WindowPlace{
      0, 0, ui::GameWindowLayout().window.clientWidth, ui::GameWindowLayout().window.clientHeight});
  header.left = place.left;
  header.top = place.top;
  header.width = place.clientWidth;
  header.height = place.clientHeight;
  header.windowNote = window_start.message;
  header.seed = 42;
  header.clockMicros = record::ClockStepAtOrBefore(clock.Now());
  header.wallMicros = platform::SystemWallClock().NowMicros();
  header.keySettings = key_settings;
  std::string why;
  record::Recorder recorder(record::RecordingFile::Open(path, why), header);
  recorder.Begin();
  record::RecordingClock recording_clock(clock, recorder);
  record::RecordingSocketCalls socket_calls(platform::SystemSocketCalls(), recorder);
  record::RecordingWallClock wall_clock(platform::SystemWallClock(), recorder);
  record::RecordingPictureFiles picture_files(pictures, recorder);
  NoAddressResolver resolver;
  record::FrameWatch watch;
  record::WindowRoles windows;
  platform::EventLoop loop(recording_clock);
  ScriptedDesktop desktop(loop, clock, recorder, watch, keys, 3'000'000);
  const app::SessionSeams seams{.loopClock = recording_clock,
                                .windowSystem = desktop,
                                .inputGate = record::RecordingInputGate(windows, recorder),
                                .windows = windows,
                                .timeOfDay = wall_clock,
                                .socketCalls = socket_calls,
                                .resolver = resolver,
                                .seed = header.seed,
                                .keySettings = key_settings,
                                .rules = {},
                                .logWatch = [&watch](std::string_view line) { watch.Logged(line); },
                                .pictureFiles = picture_files};
  app::AttachSeams(loop, seams);
  {
    app::ClientProgram program(
        loop, seams, {.host = u"127.0.0.1", .port = u"1", .logToStandardOutput = false, .windowStart = window_start});
    program.client.console.SetWindow(nullptr);
    watch.Watch(program.client.window);
    desktop.Play(program.client.window);
    program.client.window.Show();
    loop.Run();
  }
  EXPECT_EQ(recorder.Finish(), std::nullopt);
  return path;
}

// The recording at `path` with its header's key settings text replaced: a copy, in plain text.
std::string WithKeySettings(const std::string& path, const std::string& header_keys, const std::string& name) {
  std::string text = RecordingText(path);
  const std::size_t at = text.find("\"keys\":");
  const std::size_t end = text.find('\n');
  text.replace(at, end - 1 - at, header_keys);
  const std::string copy = testing::TempDir() + "/" + name;
  EXPECT_TRUE(WriteRecordingText(copy, text));
  return copy;
}

app::CheckOutcome Check(const std::string& path) {
  std::string error;
  const std::optional<app::CheckOutcome> outcome = app::RunCheck(path, error);
  EXPECT_TRUE(outcome) << error;
  return outcome.value_or(app::CheckOutcome{});
}

TEST(KeySettingsReplay, TheRecordedKeySettingsMoveTheReplayAndSayWhatTheySaid) {
  constexpr std::uint16_t kI = 'I', kW = 'W', kZ = 'Z';
  const platform::SettingsFile keys{platform::SettingsFile::State::kRead, "/home/p/.config/game-client/keys.conf",
                                    "up = I\nleft = Nope\n", ""};
  // I held for a second and a half moves up; then the French Z, at the W place, which no longer moves.
  const std::string path = RecordSession(
      keys,
      {{200'000, true, kI, kI}, {1'700'000, false, kI, kI}, {2'000'000, true, kZ, kW}, {2'500'000, false, kZ, kW}});
  const record::ReadResult read = record::ReadRecording(RecordingText(path));
  ASSERT_TRUE(read.recording) << read.error;
  ASSERT_EQ(read.recording->header.keySettings, keys);
  const app::CheckOutcome as_recorded = Check(path);
  EXPECT_FALSE(as_recorded.divergence) << *as_recorded.divergence;
  EXPECT_GE(as_recorded.digests, 1) << "the held key moved the avatar for a second";

  // Without the file, I does not move the avatar and W's place does: the replay does not
  // show what was recorded.
  EXPECT_TRUE(Check(WithKeySettings(path, "\"keys\":null", "key_settings_none.txt")).divergence);

  // The same keys and another complaint: the console's lines differ at the first digest.
  const app::CheckOutcome other =
      Check(WithKeySettings(path, "\"keys\":\"up = I\\nleft = Nah\\n\"", "key_settings_other.txt"));
  ASSERT_TRUE(other.divergence);
  EXPECT_NE(other.divergence->find("console lines"), std::string::npos) << *other.divergence;
}

// F12 in a recorded session: the picture is saved once, where the console said, and the replay
// says the same line without writing a file (the folder is emptied before it runs); a recording
// whose picture went elsewhere replays with that path in its console lines.
TEST(ScreenshotReplay, IsSavedOnceAndReplaysWritingNoFile) {
  namespace fs = std::filesystem;
  constexpr std::uint16_t kD = 'D', kF12 = 0x7B;
  const fs::path folder = fs::path(testing::TempDir()) / "screenshot-replay";
  fs::remove_all(folder);
  app::PictureFolder pictures(folder);
  // D held a while, so that a digest falls after the picture, and F12 pressed twice, held once.
  const std::string path = RecordSession(platform::SettingsFile{},
                                         {{200'000, true, kD, kD},
                                          {600'000, true, kF12, kF12},
                                          {650'000, true, kF12, kF12},
                                          {700'000, false, kF12, kF12},
                                          {900'000, true, kF12, kF12},
                                          {950'000, false, kF12, kF12},
                                          {1'700'000, false, kD, kD}},
                                         pictures);
  std::vector<fs::path> saved;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) saved.push_back(entry.path());
  ASSERT_EQ(saved.size(), 2u) << "one picture a press";
  const std::string text = RecordingText(path);
  EXPECT_NE(text.find("\"k\":\"picture\""), std::string::npos);

  fs::remove_all(folder);
  const app::CheckOutcome replayed = Check(path);
  EXPECT_FALSE(replayed.divergence) << *replayed.divergence;
  EXPECT_GE(replayed.digests, 1);
  EXPECT_FALSE(fs::exists(folder)) << "a replay writes no file";

  // The same session with its first picture saved elsewhere: the console said another path.
  std::string moved = text;
  const std::size_t at = moved.find("screenshot-replay");
  ASSERT_NE(at, std::string::npos);
  moved.replace(at, 17, "screenshot-elsewh");
  const std::string copy = testing::TempDir() + "/screenshot_moved.txt";
  ASSERT_TRUE(WriteRecordingText(copy, moved));
  const app::CheckOutcome other = Check(copy);
  ASSERT_TRUE(other.divergence);
  EXPECT_NE(other.divergence->find("console lines"), std::string::npos) << *other.divergence;
}

// A session whose window opened where the player had left it, larger than the layout's, with the
// console line its start said: the replay opens the window as the header has it, so its frames
// and console match, and the player's own window place file plays no part.
TEST(WindowPlaceReplay, TheReplayOpensTheWindowAsRecorded) {
  constexpr std::uint16_t kD = 'D';
  const ui::WindowStart start{platform::WindowPlace{300, 200, 900, 520}, "window.conf: a note of the start"};
  app::PictureFolder no_pictures(std::nullopt);
  const std::string path = RecordSession(platform::SettingsFile{},
                                         {{200'000, true, kD, kD}, {1'700'000, false, kD, kD}}, no_pictures, start);
  const std::string text = RecordingText(path);
  EXPECT_NE(text.find("\"left\":300,\"top\":200,\"width\":900,\"height\":520"), std::string::npos) << text;
  const app::CheckOutcome replayed = Check(path);
  EXPECT_FALSE(replayed.divergence) << *replayed.divergence;
  EXPECT_GE(replayed.digests, 1);

  // The layout's size in the header: the canvas differs from the first digest on.
  std::string resized = text;
  resized.replace(resized.find("\"width\":900"), 11, "\"width\":635");
  const std::string copy = testing::TempDir() + "/window_place_resized.txt";
  ASSERT_TRUE(WriteRecordingText(copy, resized));
  EXPECT_TRUE(Check(copy).divergence);
}

}  // namespace
