#include "tests/server/test_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace server_test {
namespace {

// Only a failing test ever waits this long.
constexpr int kGuardMillis = 10000;

}  // namespace

TestClient::TestClient(std::uint16_t port, int receive_buffer_bytes) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd_ < 0) return;
  if (receive_buffer_bytes > 0) {
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer_bytes, sizeof receive_buffer_bytes);
  }
  // Without it a line sent right after another waits for the server's delayed ACK.
  int on = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    Disconnect();
  }
}

TestClient::~TestClient() { Disconnect(); }

void TestClient::Disconnect() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void TestClient::SendBytes(std::string_view bytes) {
  while (fd_ >= 0 && !bytes.empty()) {
    ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

void TestClient::SendLine(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  SendBytes(line);
}

bool TestClient::Fill() {
  if (fd_ < 0) return false;
  pollfd waiting{fd_, POLLIN, 0};
  int ready = ::poll(&waiting, 1, kGuardMillis);
  if (ready <= 0) return false;
  char chunk[65536];
  ssize_t received = ::recv(fd_, chunk, sizeof chunk, 0);
  if (received <= 0) return false;
  buffer_.append(chunk, static_cast<std::size_t>(received));
  return true;
}

std::optional<std::string> TestClient::ReadLine() {
  for (;;) {
    std::size_t end = buffer_.find("\r\n");
    if (end != std::string::npos) {
      std::string line = buffer_.substr(0, end);
      buffer_.erase(0, end + 2);
      return line;
    }
    if (!Fill()) return std::nullopt;
  }
}

bool TestClient::LogIn(std::string_view name) {
  std::optional<std::string> greeting = ReadLine();
  if (greeting != R"({"Type":"Login"})") return false;
  SendLine(R"({"Type": "PlayerConnect", "Username": ")" + std::string(name) + R"("})");
  return true;
}

std::optional<std::vector<std::string>> TestClient::Drain() {
  std::string epoc = std::to_string(next_epoc_++);
  SendLine(R"({"Type":"Ping", "epoc":")" + epoc + R"("})");
  std::string pong = R"({"Type":"Pong","epoc":")" + epoc + R"("})";
  std::vector<std::string> before;
  for (;;) {
    std::optional<std::string> line = ReadLine();
    if (!line) return std::nullopt;
    if (*line == pong) return before;
    before.push_back(*line);
  }
}

bool TestClient::WaitForClose() {
  while (fd_ >= 0) {
    pollfd waiting{fd_, POLLIN, 0};
    if (::poll(&waiting, 1, kGuardMillis) <= 0) return false;
    char chunk[65536];
    ssize_t received = ::recv(fd_, chunk, sizeof chunk, 0);
    if (received == 0 || (received < 0 && errno != EINTR)) return true;
  }
  return true;
}

}  // namespace server_test
