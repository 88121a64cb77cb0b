#pragma once

// A whole client's session recorded headless on a virtual clock, the player's keys pressed at set
// times, and checked as --check does.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/client_program.h"
#include "app/replay_check.h"
#include "app/screenshot_files.h"
#include "app/session_seams.h"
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
#include "tests/support/scripted_resolver.h"
#include "tests/support/scripted_screen.h"
#include "ui/game_window_layout.h"
#include "ui/window_place.h"

struct ScriptedKey {
  platform::Micros at;  // after the start
  bool down;
  std::uint16_t key, place;
};

// The headless window system of a recorded session: the player's keys at their times, a digest line
// at every 60th presented frame, and the end of the session at `end`.
class ScriptedWindowSystem final : public platform::WindowSystem {
 public:
  ScriptedWindowSystem(platform::EventLoop& loop, platform::VirtualClock& clock, record::Recorder& recorder,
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

// What a scripted session is: the key settings file start-up read, the player's keys, how long
// it lasts, and with a screen size, a desktop that gives the game window that size in full
// screen; where F12's pictures go (none: the player's pictures folder) and where the game window
// opens (none: the layout's place, which the header then leaves out); and the file it is
// recorded in, in the tests' temporary folder.
struct ScriptedSession {
  platform::SettingsFile keySettings = {};
  std::vector<ScriptedKey> keys = {};
  platform::Micros length = 3'000'000;
  int screenWidth = 0, screenHeight = 0;
  platform::PictureFiles* pictures = nullptr;
  ui::WindowStart windowStart = {};
  std::string fileName = "scripted_session.rec";
};

// Records the game on a virtual clock, against a port nothing listens on; the file's path.
inline std::string RecordSession(const ScriptedSession& session) {
  const std::string path = testing::TempDir() + "/" + session.fileName;
  const platform::SettingsFile& key_settings = session.keySettings;
  platform::VirtualClock clock;
  clock.Set(platform::TickTime(6000));
  record::Header header;
  header.clientVersion = "test";
  header.server = "127.0.0.1:1";
  header.width = ui::GameWindowLayout().window.clientWidth;
  header.height = ui::GameWindowLayout().window.clientHeight;
  if (const std::optional<platform::WindowPlace>& place = session.windowStart.place) {
    header.left = place->left;
    header.top = place->top;
    header.width = place->clientWidth;
    header.height = place->clientHeight;
  }
  header.windowNote = session.windowStart.message;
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
  record::RecordingPictureFiles picture_files(
      session.pictures != nullptr ? *session.pictures : app::SystemPictureFiles(), recorder);
  NoAddressResolver resolver;
  record::FrameWatch watch;
  record::WindowRoles windows;
  platform::EventLoop loop(recording_clock);
  ScriptedWindowSystem window_system(loop, clock, recorder, watch, session.keys, session.length);
  const app::SessionSeams seams{.loopClock = recording_clock,
                                .windowSystem = window_system,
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
        loop, seams,
        {.host = u"127.0.0.1", .port = u"1", .logToStandardOutput = false, .windowStart = session.windowStart});
    program.client.console.SetWindow(nullptr);
    watch.Watch(program.client.window);
    if (session.screenWidth > 0) {
      program.client.window.AttachNative(
          std::make_unique<ScriptedScreen>(program.client.window, session.screenWidth, session.screenHeight));
    }
    window_system.Play(program.client.window);
    program.client.window.Show();
    loop.Run();
  }
  EXPECT_EQ(recorder.Finish(), std::nullopt);
  return path;
}

inline app::CheckOutcome Check(const std::string& path) {
  std::string error;
  const std::optional<app::CheckOutcome> outcome = app::RunCheck(path, error);
  EXPECT_TRUE(outcome) << error;
  return outcome.value_or(app::CheckOutcome{});
}
