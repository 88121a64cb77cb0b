#include "replay_settings.h"

#include "text/codepage.h"

namespace app {

ClientSettings ReplaySettings(const record::Recording& recording, record::Replayer& replayer) {
  ClientSettings settings;
  const std::string& server = recording.header.server;
  if (const std::size_t colon = server.rfind(':'); colon != std::string::npos) {
    settings.host = text::FromUtf8(server.substr(0, colon));
    settings.port = text::FromUtf8(server.substr(colon + 1));
  }
  settings.resolver = &replayer.Resolver();
  settings.socketCalls = &replayer.SocketCalls();
  settings.wallClock = &replayer.WallClock();
  settings.randomSeed = recording.header.seed;
  // The key settings file the session read, not this machine's: the same keys move, and the
  // console says the same.
  settings.keySettings = recording.header.keySettings;
  return settings;
}

}  // namespace app
