#pragma once

#include <memory>
#include <optional>
#include <string>

#include "client/client_state.h"
#include "game_window.h"
#include "ui/update_notice_window.h"

namespace platform {
class EventLoop;
class HostResolver;
}

namespace app {

// Overrides of the stored layout, for tests that run a server on a port of their own, and of
// the system's name look-up, for tests that answer it themselves.
struct ClientSettings {
  std::optional<std::u16string> host;
  std::optional<std::u16string> port;
  platform::HostResolver* resolver = nullptr;
};

// The whole client: the system's name look-up and the state, created first, then the game window
// built from its layout (the socket client connects while it loads, or starts looking the
// server's name up), then the hidden update notice window. Destroying it destroys both windows
// with their timers, avatars and socket; nothing is sent to the server, and nothing waits for a
// look-up still under way.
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
  GameWindow window;
  ui::UpdateNoticeWindow updateNotice;
};

}  // namespace app
