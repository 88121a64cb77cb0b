#pragma once

// Everything from outside that shapes a session, as one value the loop and the client program
// take whole: the system's own for a session played (play_seams.h), layers that write down each
// answer around them for one recorded (recording_seams.h), or answers read back from a recording
// for one replayed (replay_seams.h). A member has no default: a seam added here does not compile
// until every way a session runs gives it.
#include <cstdint>

#include "client/log.h"
#include "client/session_rules.h"
#include "platform/config/settings_file.h"
#include "platform/core/clock.h"
#include "platform/core/event_loop.h"
#include "platform/core/picture_files.h"
#include "platform/core/wall_clock.h"
#include "platform/core/window_input.h"
#include "platform/socket/call_table.h"
#include "platform/socket/host_resolver.h"
#include "record/window_roles.h"

namespace app {

struct SessionSeams {
  // The loop's: its clock, where input comes from and frames go, and what sees each input first.
  platform::Clock& loopClock;
  platform::WindowSystem& windowSystem;
  platform::WindowInputGate inputGate;
  // The program's windows by their role, which the program fills in as it makes them.
  record::WindowRoles& windows;
  // The client's: the time of day (the ping's clock), the socket calls, the server name's
  // look-up, the seed of the player names, the key settings file as the session began with it,
  // the rules the session runs by (an older recording's), what sees each logged line, and where
  // the pictures the player saves go.
  const platform::WallClock& timeOfDay;
  platform::SocketCalls& socketCalls;
  platform::HostResolver& resolver;
  std::uint64_t seed;
  platform::SettingsFile keySettings;
  client::SessionRules rules;
  client::LogSink logWatch;
  platform::PictureFiles& pictureFiles;
};

// The loop takes its window system and its input gate from the seams; its clock it took when it
// was made, from the builder of the same seams.
void AttachSeams(platform::EventLoop& loop, const SessionSeams& seams);

}  // namespace app
