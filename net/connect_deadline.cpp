#include "connect_deadline.h"

namespace net {

void WatchConnectAttempt(const Connection& connection, platform::Micros now) {
  client::ClientState& state = connection.link.state;
  if (!state.rules.boundConnectAttempts) return;
  const platform::TcpClient& socket = connection.link.socket;
  std::optional<platform::Micros>& since = state.connection.connectingSince;
  // The look-up of a name is bounded by the system's resolver, not here: the time runs from the
  // moment there are addresses to connect to.
  if (!ConnectingToKnownAddresses(socket)) {
    since.reset();
    return;
  }
  if (!since) since = now;
  if (now - *since < kConnectLimit) return;
  LoseConnection(connection, FailedAttemptLine(socket, u": it timed out (10060)"));
}

}  // namespace net
