#pragma once

#include <cstdint>

#include "platform/core/control.h"
#include "platform/core/event_loop.h"
#include "platform/core/timer.h"
#include "platform/core/window.h"
#include "platform/socket/tcp_client.h"
#include "window_layout.h"

namespace ui {

// The game window as its layout declares it: the slots its components go in, and the handlers
// its events run, which the client's wiring (app::GameWindow) implements.
class GameWindowForm : public platform::Window {
 public:
  explicit GameWindowForm(platform::EventLoop& loop) : platform::Window(nullptr, loop) {}

  platform::Shape* localAvatar = nullptr;
  platform::TcpClient* socket = nullptr;
  platform::Timer* dispatchTimer = nullptr;
  platform::Timer* reconnectTimer = nullptr;
  platform::Timer* pingTimer = nullptr;
  platform::Timer* frameTimer = nullptr;
  platform::Timer* frameRateSampler = nullptr;
  platform::Timer* reportTimer = nullptr;

  virtual void OnWindowActivated() = 0;
  virtual void OnKeyPressed(std::uint16_t key, std::uint16_t place) = 0;
  virtual void OnKeyReleased(std::uint16_t key, std::uint16_t place) = 0;
  virtual void OnLocalAvatarContextPopup() = 0;
  virtual void OnSocketConnected() = 0;
  virtual void OnSocketReceive(const char* buf, std::int32_t len) = 0;
  virtual void OnSocketError(std::int32_t socket_error) = 0;
  virtual void RunDispatchTick() = 0;
  virtual void OnReconnectTimer() = 0;
  virtual void SendPing() = 0;
  virtual void RunFrame() = 0;
  virtual void SampleFrameRate() = 0;
  virtual void OnReportTimer() = 0;
};

// The game window as stored: 635 x 299 at the top-left corner, the local avatar, the socket
// client and the six timers.
WindowLayout<GameWindowForm> GameWindowLayout();

}  // namespace ui
