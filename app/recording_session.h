#pragma once

#include <memory>
#include <string>

#include "command_line.h"
#include "game_client.h"
#include "platform/core/clock.h"
#include "platform/core/desktop.h"
#include "platform/core/event_loop.h"
#include "platform/socket/threaded_resolver.h"
#include "record/frame_watch.h"
#include "record/recorder.h"
#include "record/recording_layers.h"

namespace app {

// game-client --record: the recording's layers around the program's seams. Made in two steps,
// as the loop needs the recording's clock and the look-ups need the loop.
class RecordingSession {
 public:
  // Opens the file; null with a line for standard error when it cannot be written.
  // The header keeps the key settings file as the game read it.
  static std::unique_ptr<RecordingSession> Open(const ClientOptions& options,
                                                const platform::SettingsFile& key_settings,
                                                const platform::Clock& clock, std::string& error);

  platform::Clock& Clock() { return clock_; }
  // The rest, once the loop and the desktop are there: the desktop to wrap, the settings to
  // put the layers in (and the seed to take from the header).
  void Wire(platform::EventLoop& loop, platform::Desktop& desktop, ClientSettings& settings);
  platform::Desktop& Desktop() { return *desktop_; }
  // Once the game window exists: its frames are the ones digested, its log the one kept.
  void Watch(GameClient& client);
  // The end line and the rest to the disk; a line for standard error when that failed.
  std::string Finish();

 private:
  RecordingSession(std::unique_ptr<record::RecordingFile> file, const record::Header& header,
                   const platform::Clock& clock);

  record::Recorder recorder_;
  record::RecordingClock clock_;
  record::RecordingWallClock wall_clock_;
  record::RecordingSocketCalls socket_calls_;
  record::FrameWatch watch_;
  std::unique_ptr<platform::ThreadedResolver> system_resolver_;
  std::unique_ptr<record::RecordingResolver> resolver_;
  std::unique_ptr<record::RecordingDesktop> desktop_;
  std::uint64_t seed_;
};

}  // namespace app
