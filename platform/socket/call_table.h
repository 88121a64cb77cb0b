#pragma once

// The socket calls as an object, so that a layer can stand between the socket client and the
// system: one that writes down what each call returned, or one that answers from such a record
// instead of the network. The system's own table forwards to calls.h.
#include <cstddef>
#include <cstdint>

#include "platform/socket/calls.h"

namespace platform {

class SocketCalls {
 public:
  using Socket = socket_calls::Socket;
  using CallError = socket_calls::CallError;
  using ConnectProgress = socket_calls::ConnectProgress;

  virtual ~SocketCalls() = default;
  virtual Socket OpenStream(AddressFamily family, CallError& error) = 0;
  virtual bool SetNonBlocking(Socket socket, CallError& error) = 0;
  virtual void SetNoDelay(Socket socket) = 0;
  virtual bool Connect(Socket socket, const Endpoint& to, CallError& error) = 0;
  virtual ConnectProgress CheckConnect(Socket socket, CallError& error) = 0;
  virtual void ShutdownBoth(Socket socket) = 0;
  virtual void Release(Socket socket) = 0;
  virtual std::ptrdiff_t Send(Socket socket, const char* bytes, std::size_t size, CallError& error) = 0;
  virtual std::ptrdiff_t Receive(Socket socket, char* buffer, std::size_t size, bool peek, CallError& error) = 0;
  virtual bool HasPeer(Socket socket) = 0;
};

// The calls of this system (calls.h); one for the process, safe to share.
SocketCalls& SystemSocketCalls();

}  // namespace platform
