#include "replay_settings.h"

#include <string_view>

#include "text/codepage.h"

namespace app {

ClientSettings ReplaySettings(const record::Recording& recording, record::Replayer& replayer) {
  ClientSettings settings;
  const std::string& server = recording.header.server;
  if (const std::size_t colon = server.rfind(':'); colon != std::string::npos) {
    std::string_view host = std::string_view(server).substr(0, colon);
    // [::1]:8080: an IPv6 address is written in brackets.
    if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
    settings.host = text::FromUtf8(host);
    settings.port = text::FromUtf8(server.substr(colon + 1));
  }
  settings.resolver = &replayer.Resolver();
  settings.socketCalls = &replayer.SocketCalls();
  settings.wallClock = &replayer.WallClock();
  settings.randomSeed = recording.header.seed;
  if (recording.header.version < 2) settings.rules = client::SessionRules::FirstRecordingFormat();
  // The key settings file the session read, not this machine's: the same keys move, and the
  // console says the same.
  settings.keySettings = recording.header.keySettings;
  return settings;
}

record::FrameWatch ReplayFrameWatch(const record::Recording& recording) {
  // Version 1 digested the pictures with the system's text in them.
  return record::FrameWatch(recording.header.version < 2 ? record::SystemTextInDigest::kIncluded
                                                         : record::SystemTextInDigest::kLeftOut);
}

}  // namespace app
