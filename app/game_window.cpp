#include "game_window.h"

#include "ui/window_layout.h"
#include "ui/status_title.h"

namespace app {

void GameWindow::ResolveComponents() {
  localAvatar = ui::RequireComponent<platform::Shape>(*this, u"localAvatar");
  socket = ui::RequireComponent<platform::TcpClient>(*this, u"socket");
  dispatchTimer = ui::RequireComponent<platform::Timer>(*this, u"dispatchTimer");
  reconnectTimer = ui::RequireComponent<platform::Timer>(*this, u"reconnectTimer");
  pingTimer = ui::RequireComponent<platform::Timer>(*this, u"pingTimer");
  frameTimer = ui::RequireComponent<platform::Timer>(*this, u"frameTimer");
  frameRateSampler = ui::RequireComponent<platform::Timer>(*this, u"frameRateSampler");
  reportTimer = ui::RequireComponent<platform::Timer>(*this, u"reportTimer");
}

void GameWindow::RefreshStatusTitle() { ui::RefreshStatusTitle(*this, state); }

void GameWindow::StartFrameRateSampler() { ui::StartFrameRateSampler(*frameRateSampler, state); }

void GameWindow::StopFrameRateSampler() { frameRateSampler->SetEnabled(false); }

}  // namespace app
