/*
 * Provides a scripted server that holds one listening socket and at most one accepted connection,
 * plus waiting helpers that also serve the client's sockets. Small wrappers hide the differences
 * between Winsock and POSIX, and everything above them is shared. A test accepts a connection,
 * exchanges bytes or lines, then ends it by closing, resetting or shutting down the sending side.
 * Bytes read past the end of a line wait in pending_ for the next read.
 */
#include "tests/support/loopback_server.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <thread>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#endif

#include <stdexcept>

namespace socket_calls = platform::socket_calls;
using Socket = LoopbackServer::Socket;

namespace {

// What the two systems do differently: the socket type, waiting on a socket, and accepting.
#ifdef _WIN32

SOCKET Native(Socket socket) { return static_cast<SOCKET>(socket); }
constexpr int kShutSending = SD_SEND;

// Until `socket` is readable, or with `writable` writable; either way, or failed. A failed
// connect shows in the exception set, never as writable.
bool WaitReady(Socket socket, bool writable, int timeout_ms) {
  fd_set ready;
  fd_set failed;
  FD_ZERO(&ready);
  FD_ZERO(&failed);
  FD_SET(Native(socket), &ready);
  FD_SET(Native(socket), &failed);
  // Splits milliseconds into seconds and microseconds: 1500 becomes 1 and 500000.
  timeval wait{timeout_ms / 1000, timeout_ms % 1000 * 1000};
  return select(0, writable ? nullptr : &ready, writable ? &ready : nullptr, &failed, &wait) > 0;
}

Socket AcceptOn(Socket listener) {
  const SOCKET peer = accept(Native(listener), nullptr, nullptr);
  return peer == INVALID_SOCKET ? socket_calls::kNoSocket : static_cast<Socket>(peer);
}

#else

int Native(Socket socket) { return static_cast<int>(socket); }
constexpr int kShutSending = SHUT_WR;

// poll also reports errors and hang-ups when they were not asked for, so a failed socket counts as
// ready. A signal restarts the wait with the full timeout.
bool WaitReady(Socket socket, bool writable, int timeout_ms) {
  pollfd event{Native(socket), static_cast<short>(writable ? POLLOUT : POLLIN), 0};
  int ready;
  do {
    ready = poll(&event, 1, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

Socket AcceptOn(Socket listener) {
  // Not inherited: a child process holding the connection would keep it open after Reset.
  const int peer = accept4(Native(listener), nullptr, nullptr, SOCK_CLOEXEC);
  return peer < 0 ? socket_calls::kNoSocket : peer;
}

#endif

}  // namespace

// True means that reading or accepting will not block; what is waiting may also be the end of the
// stream or an error.
bool WaitReadable(Socket socket, int timeout_ms) { return WaitReady(socket, false, timeout_ms); }

// True means the attempt is over, not that it succeeded.
bool WaitConnectDone(Socket socket, int timeout_ms) { return WaitReady(socket, true, timeout_ms); }

// The count starts at zero, so a failed query reads as nothing waiting.
std::size_t BytesWaiting(Socket socket) {
#ifdef _WIN32
  u_long waiting = 0;
  ioctlsocket(Native(socket), FIONREAD, &waiting);
#else
  int waiting = 0;
  ioctl(Native(socket), FIONREAD, &waiting);
#endif
  return static_cast<std::size_t>(waiting);
}

bool WaitBytesWaiting(Socket socket, int bytes, int timeout_ms) {
#ifdef _WIN32
  // Winsock has no low-water mark for reading, and a socket with fewer bytes stays readable:
  // the count is looked at again each millisecond until the rest has come.
  using std::chrono::milliseconds;
  // A fixed deadline keeps the many short waits from adding up to more than timeout_ms.
  const auto deadline = std::chrono::steady_clock::now() + milliseconds(timeout_ms);
  while (BytesWaiting(socket) < static_cast<std::size_t>(bytes)) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !WaitReadable(socket, static_cast<int>(left.count()))) return false;
    if (BytesWaiting(socket) == 0) return true;  // an end or an error to report
    std::this_thread::sleep_for(milliseconds(1));
  }
  return true;
#else
  // Raises the socket's low-water mark so that poll stays quiet until this many bytes are there.
  // An end or an error still wakes it, so true does not promise the full count.
  setsockopt(Native(socket), SOL_SOCKET, SO_RCVLOWAT, &bytes, sizeof bytes);
  const bool ready = WaitReadable(socket, timeout_ms);
  const int one = 1;
  // Back to the default of one byte, or later waits on this socket would overlook shorter data.
  setsockopt(Native(socket), SOL_SOCKET, SO_RCVLOWAT, &one, sizeof one);
  return ready;
#endif
}

LoopbackServer::LoopbackServer(std::uint16_t port, int backlog, platform::AddressFamily family)
    : port_(port), backlog_(backlog), family_(family) {
  if (!ListenAgain()) {
    // The destructor does not run when a constructor throws, so the socket has to be released
    // here.
    Release(listener_);
    throw std::runtime_error("bind/listen on port " + std::to_string(port));
  }
}

LoopbackServer::~LoopbackServer() {
  CloseConnection();
  Release(listener_);
}

// Leaves listener_ bound but not yet listening, or empty on failure. Port 0 asks the system for a
// free port.
bool LoopbackServer::Bind(std::uint16_t port) {
  socket_calls::CallError error;
  listener_ = socket_calls::OpenStream(family_, error);
  if (listener_ == socket_calls::kNoSocket) return false;
  const int one = 1;
  // Lets POSIX systems bind the port again while old connections on it are still winding down, as
  // can happen after StopListening.
  setsockopt(Native(listener_), SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&one), sizeof one);
  sockaddr_storage address{};
  socklen_t size = 0;
  if (family_ == platform::AddressFamily::kIpv6) {
    // ::1 alone, so that 127.0.0.1 keeps the same port for a server of its own, or for none.
    setsockopt(Native(listener_), IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&one), sizeof one);
    auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
    v6.sin6_family = AF_INET6;
    v6.sin6_addr = in6addr_loopback;
    v6.sin6_port = htons(port);
    size = sizeof v6;
  } else {
    auto& v4 = reinterpret_cast<sockaddr_in&>(address);
    v4.sin_family = AF_INET;
    v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    v4.sin_port = htons(port);
    size = sizeof v4;
  }
  if (bind(Native(listener_), reinterpret_cast<const sockaddr*>(&address), size) != 0) {
    Release(listener_);
    return false;
  }
  // Reads back the port actually bound, so that port_ is right after a request for port 0 and a
  // later Bind(port_) takes the same one.
  getsockname(Native(listener_), reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(family_ == platform::AddressFamily::kIpv6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                                                          : reinterpret_cast<sockaddr_in&>(address).sin_port);
  return true;
}

void LoopbackServer::StopListening() {
  if (!listening_) return;
  // No socket can stop listening: a fresh one holds the port without listening on it, so that
  // connects are refused and nothing else takes the port meanwhile.
  Release(listener_);
  listening_ = false;
  // If this fails, listener_ stays empty and ListenAgain tries to bind once more.
  Bind(port_);
}

bool LoopbackServer::ListenAgain() {
  if (listening_) return true;
  // After StopListening the socket is normally still bound, so only listen is needed. The
  // constructor comes through here with no socket and binds first.
  if (listener_ == socket_calls::kNoSocket && !Bind(port_)) return false;
  listening_ = listen(Native(listener_), backlog_) == 0;
  return listening_;
}

// Takes the handle by reference and empties it, so releasing twice does nothing and Connected
// cannot see a stale handle.
void LoopbackServer::Release(Socket& socket) {
  if (socket == socket_calls::kNoSocket) return;
  socket_calls::Release(socket);
  socket = socket_calls::kNoSocket;
}

std::u16string LoopbackServer::PortText() const {
  const std::string digits = std::to_string(port_);
  // Decimal digits are ASCII, so widening them one by one gives valid UTF-16.
  return std::u16string(digits.begin(), digits.end());
}

bool LoopbackServer::Accept(int timeout_ms) {
  if (!listening_ || !WaitReadable(listener_, timeout_ms)) return false;
  // The old connection is dropped only once a new one is waiting; after a timeout it stays usable.
  // Its unread bytes are cleared below so that they cannot mix with the new client's.
  CloseConnection();
  peer_ = AcceptOn(listener_);
  pending_.clear();
  return Connected();
}

// A send may take only part of the data: if 4 of 10 bytes go out, the next round starts at offset
// 4. On false, some bytes may already have been sent.
bool LoopbackServer::Send(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    socket_calls::CallError error;
    const std::ptrdiff_t n = socket_calls::Send(peer_, bytes.data() + sent, bytes.size() - sent, error);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::string LoopbackServer::ReadAvailable() {
  // Starts with what ReadLine left over, to keep the bytes in order. A moved-from string has no
  // specified content, hence the clear.
  std::string data = std::move(pending_);
  pending_.clear();
  char buf[4096];
  // A timeout of 0 takes only what has already arrived.
  while (Connected() && WaitReadable(peer_, 0)) {
    socket_calls::CallError error;
    const std::ptrdiff_t n = socket_calls::Receive(peer_, buf, sizeof buf, false, error);
    if (n <= 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  return data;
}

// The timeout applies to each wait, so a line arriving in pieces can take longer in total. On
// false, line is untouched and a partial line stays in pending_ for the next call.
bool LoopbackServer::ReadLine(std::string& line, int timeout_ms) {
  char buf[4096];
  for (;;) {
    if (const auto end = pending_.find("\r\n"); end != std::string::npos) {
      line = pending_.substr(0, end);
      pending_.erase(0, end + 2);
      return true;
    }
    if (!Connected() || !WaitReadable(peer_, timeout_ms)) return false;
    socket_calls::CallError error;
    const std::ptrdiff_t n = socket_calls::Receive(peer_, buf, sizeof buf, false, error);
    if (n <= 0) return false;
    pending_.append(buf, static_cast<std::size_t>(n));
  }
}

// Receiving 0 bytes means the peer closed normally, whereas a reset gives an error. Unread bytes
// in pending_ make it false, and if data is waiting on the socket one byte of it is consumed, so
// read everything expected first.
bool LoopbackServer::EndedInOrder(int timeout_ms) {
  if (!Connected() || !pending_.empty() || !WaitReadable(peer_, timeout_ms)) return false;
  char byte;
  socket_calls::CallError error;
  return socket_calls::Receive(peer_, &byte, 1, false, error) == 0;
}

void LoopbackServer::Reset() {
  if (!Connected()) return;
  // Lingering for zero seconds makes the close discard unsent data and send a reset, so the client
  // sees an error in place of an orderly end.
  const linger hard{1, 0};
  setsockopt(Native(peer_), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&hard), sizeof hard);
  Release(peer_);
}

void LoopbackServer::CloseConnection() { Release(peer_); }

// The client then reads an end of stream, but this side can still receive what it sends.
void LoopbackServer::ShutdownSending() {
  if (Connected()) shutdown(Native(peer_), kShutSending);
}
