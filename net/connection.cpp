#include "connection.h"

#include "line_transport.h"
#include "platform/socket/tcp_client.h"
#include "protocol/dispatch.h"
#include "protocol/roster.h"

namespace net {

void OnSocketError(const Connection& connection, std::int32_t socket_error) {
  platform::TcpClient& socket = connection.link.socket;
  client::ClientState& state = connection.link.state;
  // Would-block also answers a connect still under way, and a peek while it is; the status
  // says connected only once the connection is really up, and keeps what it said until then.
  if (socket_error == platform::wsa::kWouldBlock && socket.ConnectionUp()) {
    connection.status.StartFrameRateSampler();
    state.statusText = kConnectedStatus;
    connection.status.RefreshStatusTitle();
  }
  switch (socket_error) {
    case platform::wsa::kConnReset:
      LoseConnection(connection, u"Connection lost: the server closed or reset it (10054)");
      break;
    // What a connect that failed reports: the attempt never had a connection to lose.
    case platform::wsa::kNotConnected: LoseConnection(connection, u"Could not connect to the server (10057)"); break;
    case platform::wsa::kTimedOut:
      if (state.rules.noticeSilentLinks) LoseConnection(connection, u"Connection lost: it timed out (10060)");
      break;
    default: break;
  }
}

void LoseConnection(const Connection& connection, std::u16string_view why) {
  client::ClientState& state = connection.link.state;
  if (state.rules.logConnectionEvents) connection.link.log.Line(why);
  state.statusText = kDisconnectedStatus;
  // The title shows the last latency measured again: no Ping waits on a connection that is gone.
  state.pingWait = 0;
  connection.status.RefreshStatusTitle();
  connection.status.StopFrameRateSampler();
  connection.link.socket.Close();
  ForgetConnection(state.connection, connection.remoteAvatars, connection.link.log);
  connection.reconnectTimer.SetEnabled(true);
}

void ForgetConnection(client::ConnectionState& connection, protocol::RosterHooks& remote_avatars, client::Log& log) {
  ++connection.connectionsLost;
  protocol::DropReceivedLines(connection.receiveBuffer, connection.lastLineEndedWithCr,
                              [&log](std::u16string_view line) { log.Line(line); });
  ForgetUnsentLines(connection, log);
  protocol::RemoveEveryRemotePlayer(connection.roster, remote_avatars);
  connection.liveness = {};
}

void OnSocketConnected(client::StatusDisplay& status, client::Log& log) {
  status.StartFrameRateSampler();
  log.Line(u"SOCKET CONNECTED!");
}

void ReconnectAttempt(const Link& link) {
  link.state.networkGraph.CountReconnect();
  link.socket.Connect();
  link.log.Line(u"Attempting to Reconnect!");
  PumpReceive(link);
}

void OnReconnectTimer(const Link& link) { ReconnectAttempt(link); }

}  // namespace net
