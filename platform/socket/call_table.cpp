/*
 * Forwards each virtual call unchanged to the free function of the same name, and hands out one
 * shared table that holds no state of its own.
 */
#include "platform/socket/call_table.h"

namespace platform {
namespace {

class SystemCalls final : public SocketCalls {
 public:
  // The socket_calls:: prefix is needed here and below: without it the name finds this member,
  // which would call itself without end.
  Socket OpenStream(AddressFamily family, CallError& error) override { return socket_calls::OpenStream(family, error); }
  bool SetNonBlocking(Socket socket, CallError& error) override { return socket_calls::SetNonBlocking(socket, error); }
  void SetNoDelay(Socket socket) override { socket_calls::SetNoDelay(socket); }
  bool Connect(Socket socket, const Endpoint& to, CallError& error) override {
    return socket_calls::Connect(socket, to, error);
  }
  ConnectProgress CheckConnect(Socket socket, CallError& error) override {
    return socket_calls::CheckConnect(socket, error);
  }
  // This releases the socket too, so no Release may follow: the system may have given the number
  // to another socket.
  void ShutdownBoth(Socket socket) override { socket_calls::ShutdownBoth(socket); }
  void Release(Socket socket) override { socket_calls::Release(socket); }
  std::ptrdiff_t Send(Socket socket, const char* bytes, std::size_t size, CallError& error) override {
    return socket_calls::Send(socket, bytes, size, error);
  }
  std::ptrdiff_t Receive(Socket socket, char* buffer, std::size_t size, bool peek, CallError& error) override {
    return socket_calls::Receive(socket, buffer, size, peek, error);
  }
  bool HasPeer(Socket socket) override { return socket_calls::HasPeer(socket); }
};

}  // namespace

SocketCalls& SystemSocketCalls() {
  // Built on the first call, which C++ makes safe when threads race to it.
  static SystemCalls calls;
  return calls;
}

}  // namespace platform
