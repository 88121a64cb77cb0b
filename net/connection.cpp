#include "connection.h"

#include "client/log_line.h"
#include "line_transport.h"
#include "platform/tcp_client.h"
#include "protocol/dispatch.h"
#include "ui/game_form.h"
#include "ui/remote_avatars.h"
#include "ui/status_title.h"

void TcpClient1Error(TForm3& form, std::int32_t socket_error) {
  // Would-block also answers a connect still under way, and a peek while it is; the status
  // says connected only once the connection is really up, and keeps what it said until then.
  if (socket_error == platform::wsa::kWouldBlock && form.TcpClient1->ConnectionUp()) {
    StartFrameRateSampler(form);
    form.state.statusText = kConnectedStatus;
    RefreshStatusTitle(form);
  }
  if (socket_error == platform::wsa::kConnReset || socket_error == platform::wsa::kNotConnected) {
    form.state.statusText = kDisconnectedStatus;
    RefreshStatusTitle(form);
    form.Timer1->SetEnabled(false);
    form.TcpClient1->Close();
    protocol::DropUnfinishedLine(form.state.receiveBuffer, form.state.lastLineEndedWithCr);
    ForgetUnsentLines(form);
    ForgetRemotePlayers(form);
    form.reconnectTimer->SetEnabled(true);
  }
}

void TcpClient1Connect(TForm3& form) {
  StartFrameRateSampler(form);
  LogLine(u"SOCKET CONNECTED!");
}

void ReconnectAttempt(TForm3& form) {
  form.TcpClient1->Connect();
  LogLine(u"Attempting to Reconnect!");
  PumpReceive(form);
}

void reconnectTimerTimer(TForm3& form) { ReconnectAttempt(form); }
