#pragma once

#include <memory>
#include <string>

#include "command_line.h"
#include "platform/core/clock.h"
#include "platform/core/desktop.h"
#include "platform/socket/threaded_resolver.h"
#include "record/frame_watch.h"
#include "record/lookup_layers.h"
#include "record/picture_layers.h"
#include "record/present_layers.h"
#include "record/recorder.h"
#include "record/recording_end.h"
#include "record/socket_layers.h"
#include "record/time_layers.h"
#include "session_seams.h"
#include "ui/window_place.h"

namespace platform {
class Window;
}

namespace app {

// game-client --record: the recording's layers around the system's seams. Made in two steps, as
// the loop needs the recording's clock and the look-ups need the loop.
class RecordingSeams {
 public:
  // Checks that the file can be written, writing nothing yet; null with a line for standard error
  // when it cannot. The header keeps the key settings file as the session begins with it.
  static std::unique_ptr<RecordingSeams> Open(const ClientOptions& options, const platform::SettingsFile& key_settings,
                                              std::string& error);

  platform::Clock& LoopClock() { return clock_; }
  // Where the game window opens, once the desktop can say whether the player's place is on a
  // screen, and again when the desktop refused it: the header keeps it, so that the replay opens
  // the window the same.
  void WindowOpens(const ui::WindowStart& start);
  // Once the loop and the desktop are there.
  SessionSeams Seams(platform::EventLoop& loop, platform::Desktop& desktop);
  // The client has started, with its game window: its frames are the ones digested, and the file
  // is written from now on. `log` hears when the recording stops. From now on a process that ends
  // at once (platform::EndProcessAtOnce) finishes the file first.
  void Begin(const platform::Window& game_window, client::Log& log);
  // The end line and the rest to the disk, once; a line on standard error when that failed.
  void Finish();
  ~RecordingSeams();
  RecordingSeams(const RecordingSeams&) = delete;
  RecordingSeams& operator=(const RecordingSeams&) = delete;

 private:
  RecordingSeams(std::unique_ptr<record::RecordingFile> file, const record::Header& header);

  platform::MonotonicClock system_clock_;
  record::Recorder recorder_;
  record::RecordingEnd end_{recorder_};
  record::RecordingClock clock_;
  record::RecordingWallClock wall_clock_;
  record::RecordingSocketCalls socket_calls_;
  record::RecordingPictureFiles picture_files_;
  record::FrameWatch watch_;
  record::WindowRoles windows_;
  std::unique_ptr<platform::ThreadedResolver> system_resolver_;
  std::unique_ptr<record::RecordingResolver> resolver_;
  std::unique_ptr<record::RecordingDesktop> desktop_;
  record::Header header_;
};

}  // namespace app
