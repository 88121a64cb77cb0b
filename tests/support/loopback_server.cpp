#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

bool WaitReadable(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  int r;
  do {
    r = poll(&p, 1, timeout_ms);
  } while (r < 0 && errno == EINTR);
  return r > 0;
}

bool WaitBytesWaiting(int fd, int bytes, int timeout_ms) {
  setsockopt(fd, SOL_SOCKET, SO_RCVLOWAT, &bytes, sizeof bytes);
  const bool ready = WaitReadable(fd, timeout_ms);
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_RCVLOWAT, &one, sizeof one);
  return ready;
}

LoopbackServer::LoopbackServer() {
  if (!Listen(0)) throw std::runtime_error("bind/listen");
}

LoopbackServer::LoopbackServer(std::uint16_t port) {
  if (!Listen(port)) throw std::runtime_error("bind/listen on port " + std::to_string(port));
}

bool LoopbackServer::Listen(std::uint16_t port) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return false;
  const int one = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 8) != 0) {
    StopListening();
    return false;
  }
  socklen_t length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  return true;
}

bool LoopbackServer::ListenAgain() { return listener_ >= 0 || Listen(port_); }

LoopbackServer::~LoopbackServer() {
  CloseConnection();
  StopListening();
}

std::u16string LoopbackServer::PortText() const {
  const std::string digits = std::to_string(port_);
  return std::u16string(digits.begin(), digits.end());
}

bool LoopbackServer::Accept(int timeout_ms) {
  if (listener_ < 0 || !WaitReadable(listener_, timeout_ms)) return false;
  CloseConnection();
  peer_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  pending_.clear();
  return peer_ >= 0;
}

bool LoopbackServer::Send(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(peer_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::string LoopbackServer::ReadAvailable() {
  std::string data = std::move(pending_);
  pending_.clear();
  char buf[4096];
  while (peer_ >= 0 && WaitReadable(peer_, 0)) {
    const ssize_t n = recv(peer_, buf, sizeof buf, 0);
    if (n <= 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  return data;
}

bool LoopbackServer::ReadLine(std::string& line, int timeout_ms) {
  char buf[4096];
  for (;;) {
    if (const auto end = pending_.find("\r\n"); end != std::string::npos) {
      line = pending_.substr(0, end);
      pending_.erase(0, end + 2);
      return true;
    }
    if (peer_ < 0 || !WaitReadable(peer_, timeout_ms)) return false;
    const ssize_t n = recv(peer_, buf, sizeof buf, 0);
    if (n <= 0) return false;
    pending_.append(buf, static_cast<std::size_t>(n));
  }
}

void LoopbackServer::Reset() {
  if (peer_ < 0) return;
  const linger hard{1, 0};
  setsockopt(peer_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  close(peer_);
  peer_ = -1;
}

void LoopbackServer::CloseConnection() {
  if (peer_ < 0) return;
  close(peer_);
  peer_ = -1;
}

void LoopbackServer::ShutdownSending() {
  if (peer_ >= 0) shutdown(peer_, SHUT_WR);
}

void LoopbackServer::StopListening() {
  if (listener_ < 0) return;
  close(listener_);
  listener_ = -1;
}
