#pragma once

#include <optional>
#include <string>

#include "client/client_state.h"
#include "game_window.h"
#include "ui/update_notice_window.h"

namespace platform {
class EventLoop;
}

namespace app {

// Overrides of the stored layout, for tests that run a server on a port of their own.
struct ClientSettings {
  std::optional<std::u16string> host;
  std::optional<std::u16string> port;
};

// The whole client: its state, created first, then the game window built from its layout (the
// socket client connects while it loads), then the hidden update notice window. Destroying it
// destroys both windows with their timers, avatars and socket; nothing is sent to the server.
class GameClient {
 public:
  explicit GameClient(platform::EventLoop& loop, const ClientSettings& settings = {});
  ~GameClient();
  GameClient(const GameClient&) = delete;
  GameClient& operator=(const GameClient&) = delete;

  client::ClientState state;
  GameWindow window;
  ui::UpdateNoticeWindow updateNotice;
};

}  // namespace app
