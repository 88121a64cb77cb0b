#pragma once

#include "client/client_state.h"
#include "client/log.h"
#include "platform/socket/tcp_client.h"

namespace net {

// The connection as the line handlers use it: the socket, the client state its lines fill (the
// receive buffer) and drain (the outgoing queue), and the log its attempts and losses go to.
struct Link {
  platform::TcpClient& socket;
  client::ClientState& state;
  client::Log& log;
};

}  // namespace net
