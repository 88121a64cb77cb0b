#pragma once

#include "client/client_state.h"
#include "client/status_display.h"
#include "net/connection.h"
#include "net/link.h"
#include "platform/core/control.h"
#include "platform/socket/tcp_client.h"
#include "platform/core/timer.h"
#include "platform/core/window.h"
#include "play/frame_step.h"
#include "play/keyboard.h"
#include "ui/remote_avatars.h"

namespace app {

// The game window. Its components come from its stored layout; the handlers that drive them
// (play::RunFrame, net::OnSocketError, ...) each get from it only the parts they use.
class GameWindow final : public platform::Window, public client::StatusDisplay {
 public:
  GameWindow(platform::EventLoop& loop, client::ClientState& client_state)
      : platform::Window(nullptr, loop), state(client_state), remoteAvatars(*this, client_state) {}

  // Finds the layout's components once they exist, before any of them runs.
  void ResolveComponents();

  net::Link Link() { return {*socket, state}; }
  net::Connection Connection() { return {Link(), *reconnectTimer, *this, remoteAvatars}; }
  play::Controls Controls() { return {Link(), *localAvatar, *reportTimer}; }
  play::Scene Scene() { return {state, *this, *localAvatar, *reportTimer}; }

  void RefreshStatusTitle() override;
  void StartFrameRateSampler() override;
  void StopFrameRateSampler() override;

  client::ClientState& state;
  ui::WindowRoster remoteAvatars;

  platform::Shape* localAvatar = nullptr;
  platform::TcpClient* socket = nullptr;
  platform::Timer* dispatchTimer = nullptr;
  platform::Timer* reconnectTimer = nullptr;
  platform::Timer* pingTimer = nullptr;
  platform::Timer* frameTimer = nullptr;
  platform::Timer* frameRateSampler = nullptr;
  platform::Timer* reportTimer = nullptr;
};

}  // namespace app
