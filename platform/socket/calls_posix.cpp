// The socket calls on POSIX sockets, each failure mapped onto its Winsock code.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/socket/calls.h"
#include "platform/socket/winsock_codes.h"

namespace platform::socket_calls {
namespace {

// The failure of the call that just failed.
CallError LastError() {
  const int error = errno;
  // Errors by which a data call says that the socket has no connection.
  const bool no_connection = error == ENOTCONN || error == EPIPE || error == ECONNREFUSED;
  return {WinsockCodeFromErrno(error), no_connection};
}

}  // namespace

Socket OpenStream(CallError& error) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) error = LastError();
  return fd < 0 ? kNoSocket : fd;
}

bool SetNonBlocking(Socket socket, CallError& error) {
  const int fd = static_cast<int>(socket);
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0) return true;
  error = LastError();
  return false;
}

void SetNoDelay(Socket socket) {
  const int on = 1;
  setsockopt(static_cast<int>(socket), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool Connect(Socket socket, std::uint32_t address, std::uint16_t port, CallError& error) {
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_addr.s_addr = address;
  server.sin_port = htons(port);
  if (connect(static_cast<int>(socket), reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0) {
    return true;
  }
  // A connect's own refusal is its code (10061), not a data call finding no connection.
  error = {WinsockCodeFromErrno(errno), false};
  return false;
}

void ShutdownBoth(Socket socket) { shutdown(static_cast<int>(socket), SHUT_RDWR); }

void Release(Socket socket) { close(static_cast<int>(socket)); }

std::ptrdiff_t Send(Socket socket, const char* bytes, std::size_t size, CallError& error) {
  const ssize_t sent = send(static_cast<int>(socket), bytes, size, MSG_NOSIGNAL);
  if (sent < 0) error = LastError();
  return sent;
}

std::ptrdiff_t Receive(Socket socket, char* buffer, std::size_t size, bool peek, CallError& error) {
  const ssize_t received = recv(static_cast<int>(socket), buffer, size, peek ? MSG_PEEK : 0);
  if (received < 0) error = LastError();
  return received;
}

bool HasPeer(Socket socket) {
  sockaddr_in peer{};
  socklen_t size = sizeof peer;
  return getpeername(static_cast<int>(socket), reinterpret_cast<sockaddr*>(&peer), &size) == 0;
}

std::uint32_t DottedAddress(const std::string& text) { return inet_addr(text.c_str()); }

std::optional<std::uint32_t> LookUpHost(const std::string& name) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return std::nullopt;
  const std::uint32_t address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  freeaddrinfo(found);
  return address;
}

std::optional<std::uint16_t> LookUpService(const std::string& name) {
  const servent* service = getservbyname(name.c_str(), nullptr);
  if (service == nullptr) return std::nullopt;
  return ntohs(static_cast<std::uint16_t>(service->s_port));
}

}  // namespace platform::socket_calls
