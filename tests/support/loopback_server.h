#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/socket/calls.h"
#include "platform/socket/ip_address.h"

// A scripted server on 127.0.0.1 (or ::1) for tests, on POSIX sockets or Winsock: listens on a free port,
// accepts, sends whatever the test says, reads what the client sent, and can reset or close the
// connection. Waiting is on the socket, with a generous timeout, never a sleep of a guessed
// length. Its sockets are opened through the client's own socket calls, so on Windows the first
// of them starts Winsock as the client's would, and the test never starts it by itself.
class LoopbackServer {
 public:
  using Socket = platform::socket_calls::Socket;

  // Listening on `port` (0: a free one) of 127.0.0.1, or of ::1 alone for kIpv6, with room for
  // `backlog` connections not yet accepted; throws when the port is taken.
  explicit LoopbackServer(std::uint16_t port = 0, int backlog = 8,
                          platform::AddressFamily family = platform::AddressFamily::kIpv4);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::uint16_t Port() const { return port_; }
  std::u16string PortText() const;

  // Waits for the client's connection; false when none came in time.
  bool Accept(int timeout_ms = 5000);
  bool Connected() const { return peer_ != platform::socket_calls::kNoSocket; }

  // Sends all of `bytes`; false when the peer is gone.
  bool Send(const std::string& bytes);
  // Waits for one line from the client (CR LF stripped); false when none came in time.
  bool ReadLine(std::string& line, int timeout_ms = 5000);
  // Everything the client has sent so far, without waiting.
  std::string ReadAvailable();
  // Waits for the client's end of the connection: true when it ended in order, with nothing
  // unread before the end; false for a reset, for bytes, or for nothing in time.
  bool EndedInOrder(int timeout_ms = 5000);

  // Closes the connection with a reset (SO_LINGER 0), or in order.
  void Reset();
  void CloseConnection();
  // Ends the server's sending side in order (a FIN) and keeps reading.
  void ShutdownSending();
  // Stops listening but keeps the port, so that connects are refused.
  void StopListening();
  // Listens on the port again after StopListening; false when the system refuses.
  bool ListenAgain();

  // The accepted connection's socket, kNoSocket without one, for tests that tune it.
  Socket PeerSocket() const { return peer_; }

 private:
  // Opens a socket bound to `port` as listener_, not listening yet.
  bool Bind(std::uint16_t port);
  void Release(Socket& socket);

  Socket listener_ = platform::socket_calls::kNoSocket;
  Socket peer_ = platform::socket_calls::kNoSocket;
  std::uint16_t port_ = 0;
  int backlog_;
  platform::AddressFamily family_;
  bool listening_ = false;
  std::string pending_;
};

// Waits until `socket` is readable (bytes, an end or an error to report); false on timeout.
bool WaitReadable(LoopbackServer::Socket socket, int timeout_ms);
// Waits until `socket` has at least `bytes` bytes to read (or an end or error to report).
bool WaitBytesWaiting(LoopbackServer::Socket socket, int bytes, int timeout_ms);
// Waits until a connect on `socket` has completed or failed; false on timeout.
bool WaitConnectDone(LoopbackServer::Socket socket, int timeout_ms);
// The bytes `socket` holds for reading now.
std::size_t BytesWaiting(LoopbackServer::Socket socket);
