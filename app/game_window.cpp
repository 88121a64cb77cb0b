#include "game_window.h"

#include "dispatch_hooks.h"
#include "net/latency_probe.h"
#include "net/line_transport.h"
#include "text/codepage.h"
#include "ui/status_title.h"
#include "window_activation.h"

namespace app {

void GameWindow::RefreshStatusTitle() { ui::RefreshStatusTitle(*this, state); }

void GameWindow::StartFrameRateSampler() { ui::StartFrameRateSampler(*frameRateSampler, state); }

void GameWindow::StopFrameRateSampler() { frameRateSampler->SetEnabled(false); }

void GameWindow::OnWindowActivated() { app::OnWindowActivated(*this); }

void GameWindow::OnKeyPressed(std::uint16_t key, std::uint16_t place) { play::OnKeyPressed(Controls(), key, place); }

void GameWindow::OnKeyReleased(std::uint16_t key, std::uint16_t place) { play::OnKeyReleased(Controls(), key, place); }

void GameWindow::OnLocalAvatarContextPopup() { play::OnLocalAvatarContextPopup(*localAvatar); }

void GameWindow::OnSocketConnected() { net::OnSocketConnected(*this, log); }

void GameWindow::OnSocketReceive(const char* buf, std::int32_t len) {
  state.networkGraph.CountBytesReceived(len);
  net::OnSocketReceive(state.connection, buf, len);
}

void GameWindow::OnSocketError(std::int32_t socket_error) { net::OnSocketError(Connection(), socket_error); }

void GameWindow::RunDispatchTick() { app::RunDispatchTick(*this); }

void GameWindow::OnReconnectTimer() { net::OnReconnectTimer(Link()); }

void GameWindow::SendPing() { net::SendPing(Link(), Loop().TimerDueAt(), wallClock); }

void GameWindow::RunFrame() {
  const platform::Micros started = Loop().TimerDueAt();
  play::RunFrame(Scene());
  // The status line and the graph go over the frame's avatars, and only the frame step draws
  // them: while they are hidden, a frame costs what it did without them.
  state.networkGraph.EndFrame(started);
  if (FullScreen()) statusLine.Draw(GetCanvas(), Caption(), ClientWidth());
  if (state.networkGraph.shown) networkGraphPanel.Draw(GetCanvas(), state.networkGraph, ClientWidth());
}

void GameWindow::SampleFrameRate() { ui::SampleFrameRate(*this, state); }

void GameWindow::OnReportTimer() { play::OnReportTimer(Controls()); }

void GameWindow::SaveScreenshot() {
  // The time of day through the session's clock, so that a replay names the file as the
  // session did.
  const platform::SavedPicture saved = pictures.SaveScreenshot(wallClock.NowMicros(), GetCanvas());
  log.Line(text::FromUtf8(saved.error ? "Screenshot not saved: " + saved.path + ": " + *saved.error
                                      : "Screenshot saved: " + saved.path));
}

}  // namespace app
