#pragma once

#include <cstdint>
#include <random>

#include "client/client_state.h"
#include "client/debug_console.h"
#include "client/log.h"
#include "client/status_display.h"
#include "net/connection.h"
#include "net/link.h"
#include "platform/core/event_loop.h"
#include "platform/core/picture_files.h"
#include "platform/core/wall_clock.h"
#include "play/frame_step.h"
#include "play/keyboard.h"
#include "ui/game_window_layout.h"
#include "ui/network_graph_panel.h"
#include "ui/remote_avatars.h"
#include "ui/status_line.h"

namespace app {

// The game window. Its components come from its stored layout; the handlers its layout binds
// pass the functions that do the work (play::RunFrame, net::OnSocketError, ...) only the parts
// of the window they use.
class GameWindow final : public ui::GameWindowForm, public client::StatusDisplay {
 public:
  GameWindow(platform::EventLoop& loop, client::ClientState& client_state, client::Log& client_log,
             client::DebugConsole& debug_console, std::mt19937_64& random_generator,
             const platform::WallClock& wall_clock, platform::PictureFiles& picture_files)
      : ui::GameWindowForm(loop),
        state(client_state),
        log(client_log),
        console(debug_console),
        random(random_generator),
        wallClock(wall_clock),
        pictures(picture_files),
        remoteAvatars(*this, client_state, client_log) {}

  net::Link Link() { return {*socket, state, log}; }
  net::Connection Connection() { return {Link(), *reconnectTimer, *this, remoteAvatars}; }
  play::Controls Controls() {
    return {*this, Link(), *localAvatar, *reportTimer, console, movementKeys, [this] { SaveScreenshot(); }};
  }
  play::Scene Scene() { return {state, *this, *localAvatar, *reportTimer}; }

  void RefreshStatusTitle() override;
  void StartFrameRateSampler() override;
  void StopFrameRateSampler() override;

  void OnWindowActivated() override;
  void OnKeyPressed(std::uint16_t key, std::uint16_t place) override;
  void OnKeyReleased(std::uint16_t key, std::uint16_t place) override;
  void OnLocalAvatarContextPopup() override;
  void OnSocketConnected() override;
  void OnSocketReceive(const char* buf, std::int32_t len) override;
  void OnSocketError(std::int32_t socket_error) override;
  void RunDispatchTick() override;
  void OnReconnectTimer() override;
  void SendPing() override;
  void RunFrame() override;
  void SampleFrameRate() override;
  void OnReportTimer() override;

  // F12: the game area as shown, saved for the player; one console line says where it went.
  void SaveScreenshot();

  client::ClientState& state;
  client::Log& log;
  client::DebugConsole& console;
  std::mt19937_64& random;
  const platform::WallClock& wallClock;
  platform::PictureFiles& pictures;
  ui::WindowRoster remoteAvatars;
  // The keys that move the local avatar, by their places (the key settings file's, or the
  // default ones).
  play::MovementKeys movementKeys;
  // Drawn by the frame step while state.networkGraph.shown.
  ui::NetworkGraphPanel networkGraphPanel;
  // Drawn by the frame step in full screen, where no title bar shows the title.
  ui::StatusLine statusLine;
};

}  // namespace app
