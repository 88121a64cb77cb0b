#include "connection.h"

#include <vector>

#include "line_transport.h"
#include "platform/socket/tcp_client.h"
#include "protocol/dispatch.h"
#include "protocol/roster.h"
#include "text/codepage.h"

namespace net {

namespace {

std::u16string EndpointText(const platform::Endpoint& endpoint) { return text::FromUtf8(endpoint.Text()); }

// The first time a connection is seen up, the console says where it goes.
void AnnounceConnection(const Connection& connection) {
  client::ConnectionState& state = connection.link.state.connection;
  if (state.announced) return;
  state.announced = true;
  const std::optional<platform::Endpoint> to = connection.link.socket.ConnectedTo();
  if (connection.link.state.rules.logConnectionEvents && to)
    connection.link.log.Line(u"Connected to " + EndpointText(*to));
}

}  // namespace

std::u16string FailedAttemptLine(const platform::TcpClient& socket, std::u16string_view cause) {
  const std::vector<platform::Endpoint>& tried = socket.ServerAddresses();
  if (tried.empty()) return u"Could not connect: no address found for " + socket.remoteHost + u" (10057)";
  std::u16string line = u"Could not connect to ";
  for (std::size_t i = 0; i < tried.size(); ++i) {
    if (i > 0) line += i + 1 == tried.size() ? u" or " : u", ";
    line += EndpointText(tried[i]);
  }
  return line.append(cause);
}

void OnSocketError(const Connection& connection, std::int32_t socket_error) {
  platform::TcpClient& socket = connection.link.socket;
  client::ClientState& state = connection.link.state;
  // Would-block also answers a connect still under way, and a peek while it is; the status
  // says connected only once the connection is really up, and keeps what it said until then.
  if (socket_error == platform::wsa::kWouldBlock && socket.ConnectionUp()) {
    AnnounceConnection(connection);
    connection.status.StartFrameRateSampler();
    state.statusText = kConnectedStatus;
    connection.status.RefreshStatusTitle();
  }
  switch (socket_error) {
    case platform::wsa::kConnReset:
      LoseConnection(connection, u"Connection lost: the server closed or reset it (10054)");
      break;
    // What a connect that failed reports: the attempt never had a connection to lose.
    case platform::wsa::kNotConnected: LoseConnection(connection, FailedAttemptLine(socket, u" (10057)")); break;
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
  connection.announced = false;
  connection.connectingSince.reset();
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

bool ConnectingToKnownAddresses(const platform::TcpClient& socket) {
  return socket.Active() && !socket.ServerAddresses().empty() && !socket.ConnectedTo();
}

void ReconnectNow(const Link& link) {
  // Addresses that have not answered are tried again from the first, rather than the new attempt
  // meeting the one under way and starting nothing.
  if (link.state.rules.boundConnectAttempts && ConnectingToKnownAddresses(link.socket)) {
    link.socket.Close();
    link.state.connection.connectingSince.reset();
  }
  ReconnectAttempt(link);
}

void OnReconnectTimer(const Link& link) { ReconnectAttempt(link); }

}  // namespace net
