// The socket calls on POSIX sockets, each failure mapped onto its Winsock code.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

// The system's form of `to`; its size.
socklen_t SystemAddress(const Endpoint& to, sockaddr_storage& storage) {
  storage = {};
  if (to.address.Family() == AddressFamily::kIpv6) {
    auto& v6 = reinterpret_cast<sockaddr_in6&>(storage);
    v6.sin6_family = AF_INET6;
    std::memcpy(&v6.sin6_addr, to.address.RawBytes().data(), sizeof v6.sin6_addr);
    v6.sin6_port = htons(to.port);
    return sizeof v6;
  }
  auto& v4 = reinterpret_cast<sockaddr_in&>(storage);
  v4.sin_family = AF_INET;
  v4.sin_addr.s_addr = to.address.V4NetworkOrder();
  v4.sin_port = htons(to.port);
  return sizeof v4;
}

}  // namespace

Socket OpenStream(AddressFamily family, CallError& error) {
  const int fd = socket(family == AddressFamily::kIpv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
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

bool Connect(Socket socket, const Endpoint& to, CallError& error) {
  sockaddr_storage server;
  const socklen_t size = SystemAddress(to, server);
  if (connect(static_cast<int>(socket), reinterpret_cast<const sockaddr*>(&server), size) == 0) {
    return true;
  }
  // A connect's own refusal is its code (10061), not a data call finding no connection.
  error = {WinsockCodeFromErrno(errno), false};
  return false;
}

ConnectProgress CheckConnect(Socket socket, CallError& error) {
  pollfd event{static_cast<int>(socket), POLLOUT, 0};
  const int ready = poll(&event, 1, 0);
  // A signal that cut the look short says nothing of the connect: the next look will.
  if (ready == 0 || (ready < 0 && errno == EINTR)) return ConnectProgress::kPending;
  if (ready < 0) {
    error = {WinsockCodeFromErrno(errno), false};
    return ConnectProgress::kFailed;
  }
  // Done, one way or the other: the socket holds the connect's failure until asked.
  int failure = 0;
  socklen_t size = sizeof failure;
  if (getsockopt(static_cast<int>(socket), SOL_SOCKET, SO_ERROR, &failure, &size) != 0) failure = errno;
  if (failure == 0 && (event.revents & POLLOUT) != 0) return ConnectProgress::kUp;
  // A hang-up without a failure to name is a connection that never came up.
  error = {failure != 0 ? WinsockCodeFromErrno(failure) : wsa::kNotConnected, false};
  return ConnectProgress::kFailed;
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
  sockaddr_storage peer{};
  socklen_t size = sizeof peer;
  return getpeername(static_cast<int>(socket), reinterpret_cast<sockaddr*>(&peer), &size) == 0;
}

std::uint32_t DottedAddress(const std::string& text) { return inet_addr(text.c_str()); }

std::vector<IpAddress> LookUpHost(const std::string& name) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) return {};
  std::vector<IpAddress> addresses;
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    std::optional<IpAddress> address;
    if (entry->ai_family == AF_INET) {
      address = IpAddress::V4(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
    } else if (entry->ai_family == AF_INET6) {
      IpAddress::Bytes bytes;
      std::memcpy(bytes.data(), &reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_addr, bytes.size());
      address = IpAddress::V6(bytes);
    }
    if (address && std::find(addresses.begin(), addresses.end(), *address) == addresses.end()) {
      addresses.push_back(*address);
    }
  }
  freeaddrinfo(found);
  return addresses;
}

std::optional<std::uint16_t> LookUpService(const std::string& name) {
  const servent* service = getservbyname(name.c_str(), nullptr);
  if (service == nullptr) return std::nullopt;
  return ntohs(static_cast<std::uint16_t>(service->s_port));
}

}  // namespace platform::socket_calls
