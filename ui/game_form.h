#pragma once

#include <string_view>

#include "client/client_state.h"
#include "platform/control.h"
#include "platform/tcp_client.h"
#include "platform/timer.h"
#include "platform/window.h"

// The game window. Its components come from its stored layout; the handlers that drive them
// are free functions named after the component and the event, each taking the window.
class TForm3 : public platform::Window {
 public:
  TForm3(platform::EventLoop& loop, ClientState& client_state) : platform::Window(nullptr, loop), state(client_state) {}

  // Finds the layout's components once they exist, before any of them runs.
  void ResolveComponents();

  ClientState& state;

  platform::Shape* Shape1 = nullptr;
  platform::TcpClient* TcpClient1 = nullptr;
  platform::Timer* RecieveJSON = nullptr;
  platform::Timer* reconnectTimer = nullptr;
  platform::Timer* pingTimer = nullptr;
  platform::Timer* gameTimer = nullptr;
  platform::Timer* Timer1 = nullptr;
  platform::Timer* sendPosition = nullptr;
};

// The remote avatar of a player: the window's component "Player_" + name, the case of A-Z ignored.
platform::Shape* FindAvatar(const TForm3& form, std::u16string_view name);
