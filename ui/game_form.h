#pragma once

#include <string_view>

#include "client/client_state.h"
#include "platform/control.h"
#include "platform/tcp_client.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace ui {
// The game window. Its components come from its stored layout; the handlers that drive them are
// free functions named after what they do (play::RunFrame, net::OnSocketError, ...), each taking the window.
class GameWindow : public platform::Window {
 public:
  GameWindow(platform::EventLoop& loop, client::ClientState& client_state) : platform::Window(nullptr, loop), state(client_state) {}

  // Finds the layout's components once they exist, before any of them runs.
  void ResolveComponents();

  client::ClientState& state;

  platform::Shape* localAvatar = nullptr;
  platform::TcpClient* socket = nullptr;
  platform::Timer* dispatchTimer = nullptr;
  platform::Timer* reconnectTimer = nullptr;
  platform::Timer* pingTimer = nullptr;
  platform::Timer* frameTimer = nullptr;
  platform::Timer* frameRateSampler = nullptr;
  platform::Timer* reportTimer = nullptr;
};

// The remote avatar of a player: the window's component "Player_" + name, the case of A-Z ignored.
platform::Shape* FindAvatar(const GameWindow& form, std::u16string_view name);

}  // namespace ui
