#pragma once

#include "client/client_state.h"
#include "platform/socket/tcp_client.h"

namespace net {

// The connection as the line handlers use it: the socket, and the client state its lines fill
// (the receive buffer) and drain (the outgoing queue).
struct Link {
  platform::TcpClient& socket;
  client::ClientState& state;
};

}  // namespace net
