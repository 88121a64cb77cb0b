#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "client/client_state.h"
#include "client/debug_console.h"
#include "client/log.h"
#include "game_window.h"
#include "platform/config/settings_file.h"
#include "ui/update_notice_window.h"
#include "ui/window_place.h"

namespace platform {
class EventLoop;
class HostResolver;
class PictureFiles;
class SocketCalls;
class WallClock;
}  // namespace platform

namespace app {

// Overrides of the stored layout, for tests that run a server on a port of their own, and of
// the system's name look-up, for tests that answer it themselves; and what the program wires
// in before the window loads: where logged lines go besides standard output (its console
// window; a test's capture) and whether to standard output at all, the seed of the player
// names, which it takes from a clock, and the key settings file it read (none: the default
// keys). A recording or a replay of the session puts its own socket calls, time of day and
// picture files (F12's screenshots) in; null is the system's. A replay of an older recording runs by the rules it was
// made with.
struct ClientSettings {
  std::optional<std::u16string> host;
  std::optional<std::u16string> port;
  platform::HostResolver* resolver = nullptr;
  platform::SocketCalls* socketCalls = nullptr;
  const platform::WallClock* wallClock = nullptr;
  client::LogSink logSink = {};
  bool logToStandardOutput = true;
  std::uint64_t randomSeed = std::mt19937_64::default_seed;
  client::SessionRules rules = {};
  platform::SettingsFile keySettings = {};
  platform::PictureFiles* pictureFiles = nullptr;
  // Where the game window opens (none: its layout's place), and what the console says of it.
  ui::WindowStart windowStart = {};
};

// The whole client: the system's name look-up, the state and, beside it, the log, the debug
// console and the random generator the handlers share, created first; the movement keys from
// the key settings file, whose complaints are the log's first lines (then the window place's);
// then the game window built from its layout, at the settings' place if they give one (the socket
// client connects while it loads, or starts looking the server's name up), then the hidden update
// notice window. Destroying it destroys both windows with their
// timers, avatars and socket; nothing is sent to the server, and nothing waits for a look-up
// still under way.
class GameClient {
 public:
  explicit GameClient(platform::EventLoop& loop, const ClientSettings& settings = {});
  ~GameClient();
  GameClient(const GameClient&) = delete;
  GameClient& operator=(const GameClient&) = delete;

 private:
  // Null when the settings bring a resolver of their own.
  std::unique_ptr<platform::HostResolver> system_resolver_;

 public:
  client::ClientState state;
  client::Log log;
  client::DebugConsole console;
  std::mt19937_64 random;
  GameWindow window;
  ui::UpdateNoticeWindow updateNotice;
};

}  // namespace app
