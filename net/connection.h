#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "client/log.h"
#include "client/status_display.h"
#include "link.h"
#include "platform/core/timer.h"
#include "protocol/client_hooks.h"

namespace net {

// What the title shows of the connection.
inline constexpr std::u16string_view kConnectedStatus = u"Client Connected!";
inline constexpr std::u16string_view kDisconnectedStatus = u"Client Disconnected!";

// What a change of the connection's state touches besides the link: the timer of the retries,
// the status title and frame-rate sampler, and the remote players' avatars, which a lost
// connection takes with it.
struct Connection {
  Link link;
  platform::Timer& reconnectTimer;
  client::StatusDisplay& status;
  protocol::RosterHooks& remoteAvatars;
};

// Everything the client learns about its connection arrives here, as a Winsock code, from
// inside whichever socket call failed. 10035 (would block: an idle pump, a connect under way)
// means "Client Connected!" once the connection is up (and the first time, the console names the
// address it reached); 10054 and 10057 (also the server's orderly
// end), and 10060 (timed out), mean the connection is gone (LoseConnection). Every other code is
// ignored.
void OnSocketError(const Connection& connection, std::int32_t socket_error);

// The connection is gone (or the attempt failed), for the reason `why` says in the console: "Client Disconnected!",
// close, stop the frame-rate sampler, forget what belonged to the connection, and retry every
// 3 s from then on.
void LoseConnection(const Connection& connection, std::u16string_view why);

// What a lost connection takes with it: the lines it delivered that are not handled yet (logged,
// not acted on), the line still arriving, the lines still waiting to go out, every remote player,
// each logged, and what it told of the server's liveness and where it went.
void ForgetConnection(client::ConnectionState& connection, protocol::RosterHooks& remote_avatars, client::Log& log);

// A connect that succeeded at once.
void OnSocketConnected(client::StatusDisplay& status, client::Log& log);

// "Could not connect to A, B or C" and `cause`: the console line of a failed attempt, naming every
// address it tried (or the name that had none).
std::u16string FailedAttemptLine(const platform::TcpClient& socket, std::u16string_view cause);

// The socket is connecting: its server's addresses are known (a name's look-up has answered) and
// none has been seen connected yet. Asks the system nothing.
bool ConnectingToKnownAddresses(const platform::TcpClient& socket);

// Connect (a new socket when closed, else a second connect whose code is ignored), log, pump once.
void ReconnectAttempt(const Link& link);
// The reconnect key: as ReconnectAttempt, but an attempt connecting to known addresses starts
// again. A look-up still under way goes on: the system's resolver cannot be called back, and a
// second one would only wait beside it.
void ReconnectNow(const Link& link);
void OnReconnectTimer(const Link& link);

}  // namespace net
