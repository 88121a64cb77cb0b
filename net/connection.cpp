#include "connection.h"

#include "client/log_line.h"
#include "line_transport.h"
#include "platform/tcp_client.h"
#include "protocol/dispatch.h"
#include "ui/game_form.h"
#include "ui/remote_avatars.h"
#include "ui/status_title.h"

namespace net {

void OnSocketError(ui::GameWindow& form, std::int32_t socket_error) {
  // Would-block also answers a connect still under way, and a peek while it is; the status
  // says connected only once the connection is really up, and keeps what it said until then.
  if (socket_error == platform::wsa::kWouldBlock && form.socket->ConnectionUp()) {
    ui::StartFrameRateSampler(form);
    form.state.statusText = kConnectedStatus;
    ui::RefreshStatusTitle(form);
  }
  if (socket_error == platform::wsa::kConnReset || socket_error == platform::wsa::kNotConnected) {
    form.state.statusText = kDisconnectedStatus;
    ui::RefreshStatusTitle(form);
    form.frameRateSampler->SetEnabled(false);
    form.socket->Close();
    protocol::DropUnfinishedLine(form.state.receiveBuffer, form.state.lastLineEndedWithCr);
    ForgetUnsentLines(form);
    ui::ForgetRemotePlayers(form);
    form.reconnectTimer->SetEnabled(true);
  }
}

void OnSocketConnected(ui::GameWindow& form) {
  ui::StartFrameRateSampler(form);
  client::LogLine(u"SOCKET CONNECTED!");
}

void ReconnectAttempt(ui::GameWindow& form) {
  form.socket->Connect();
  client::LogLine(u"Attempting to Reconnect!");
  PumpReceive(form);
}

void OnReconnectTimer(ui::GameWindow& form) { ReconnectAttempt(form); }

}  // namespace net
