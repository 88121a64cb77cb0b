#pragma once

#include <memory>
#include <string>

#include "client_program.h"
#include "record/frame_watch.h"
#include "record/line_source.h"
#include "record/lookup_layers.h"
#include "record/picture_layers.h"
#include "record/recording.h"
#include "record/replayer.h"
#include "record/socket_layers.h"
#include "record/time_layers.h"
#include "session_seams.h"

namespace app {

// game-client --replay: the seams answered from a recording as the replay reads it, the client
// made as the recording's header says (server, seed, key settings, the rules of its format
// version). Made in two steps, as the loop needs the replay's clock and the window system the
// loop.
class ReplaySeams {
 public:
  // Opens the file and reads its header; null with the one line that says why it cannot be
  // replayed.
  static std::unique_ptr<ReplaySeams> Open(const std::string& path, std::string& error);

  platform::Clock& LoopClock() { return clock_; }
  // Once the loop and the window system are there (one that checks each present against the
  // recording, through Replayer() and Watch()), with what sees the player's own input.
  SessionSeams Seams(platform::EventLoop& loop, platform::WindowSystem& window_system,
                     platform::WindowInputGate player_input);
  // The server the recording's client was told.
  const std::string& Server() const { return reader_.GetHeader().server; }

  // How long the recording lasts, in recorded ms: its last whole line's time, read through the
  // file once, at the first call.
  std::int64_t LengthMs();

  record::Replayer& Replayer() { return replayer_; }
  record::FrameWatch& Watch() { return watch_; }
  const record::Header& GetHeader() const { return reader_.GetHeader(); }

 private:
  ReplaySeams(std::string path, std::unique_ptr<record::LineSource> lines);

  std::string path_;
  std::optional<std::int64_t> length_ms_;
  record::RecordingReader reader_;
  record::Replayer replayer_{reader_};
  record::ReplayClock clock_{replayer_};
  record::ReplayWallClock wall_clock_{replayer_};
  record::ReplaySocketCalls socket_calls_{replayer_};
  record::ReplayResolver resolver_{replayer_};
  record::ReplayPictureFiles picture_files_{replayer_};
  // Set once the header is read: version 3 leaves the system's text out of the frames' digests,
  // the versions before digested it.
  record::FrameWatch watch_;
  record::WindowRoles windows_;
};

// The choices of a replayed session: the server of a recording's header as the client takes it,
// host and port apart, an IPv6 address without its brackets.
ClientChoices ChoicesOfRecording(const std::string& server);

// Where the recording's game window opened, and what its start said: the header's place when it
// has one, since version 3 (the player's window place file is neither read nor written by a
// replay); the layout's, which older recordings and headers without one opened at, otherwise.
ui::WindowStart WindowStartOfRecording(const record::Header& header);

}  // namespace app
