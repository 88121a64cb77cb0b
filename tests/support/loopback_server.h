#pragma once

#include <cstdint>
#include <string>

// A scripted server on 127.0.0.1 for tests: listens on a free port, accepts, sends whatever the
// test says, reads what the client sent, and can reset or close the connection. Waiting is
// done with poll() and a generous timeout, never with sleeps.
class LoopbackServer {
 public:
  LoopbackServer();  // listening on a free port
  // Listening on `port`; throws when it is taken.
  explicit LoopbackServer(std::uint16_t port);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::uint16_t Port() const { return port_; }
  std::u16string PortText() const;

  // Waits for the client's connection; false when none came in time.
  bool Accept(int timeout_ms = 5000);
  bool Connected() const { return peer_ >= 0; }

  // Sends all of `bytes`; false when the peer is gone.
  bool Send(const std::string& bytes);
  // Waits for one line from the client (CR LF stripped); empty optional-like: false when none.
  bool ReadLine(std::string& line, int timeout_ms = 5000);
  // Everything the client has sent so far, without waiting.
  std::string ReadAvailable();

  // Closes the connection with a reset (SO_LINGER 0), or in order.
  void Reset();
  void CloseConnection();
  // Ends the server's sending side in order (a FIN) and keeps reading.
  void ShutdownSending();
  // Stops listening too, so that connects are refused.
  void StopListening();
  // Listens on the same port again after StopListening; false when the port was taken meanwhile.
  bool ListenAgain();

  // The accepted connection's socket, -1 without one, for tests that tune it.
  int PeerSocket() const { return peer_; }

 private:
  bool Listen(std::uint16_t port);

  int listener_ = -1;
  int peer_ = -1;
  std::uint16_t port_ = 0;
  std::string pending_;
};

// Waits until `fd` is readable; false on timeout.
bool WaitReadable(int fd, int timeout_ms);
// Waits until `fd` has at least `bytes` bytes to read (or an end or error to report).
bool WaitBytesWaiting(int fd, int bytes, int timeout_ms);
