/*
 * Implements a client whose calls block but give up after a guard time. All reading goes through
 * ReadSome, which runs one asynchronous read on the client's private io_context and appends to
 * buffer_; ReadLine cuts lines from that buffer, and LogIn and Drain are built on ReadLine.
 * Nothing runs between calls, so a client that is not being read really does stop reading.
 */
#include "tests/server/test_client.h"

#include <array>
#include <chrono>

namespace server_test {
namespace {

// Only a failing test ever waits this long.
constexpr std::chrono::milliseconds kGuard{10000};

}  // namespace

// The receive buffer is set between open and connect because TCP settles its window scaling during
// the handshake. A failed connect leaves the socket closed, so later sends do nothing and reads
// report kClosed at once.
TestClient::TestClient(std::uint16_t port, int receive_buffer_bytes) {
  std::error_code error;
  socket_.open(asio::ip::tcp::v4(), error);
  if (error) return;
  if (receive_buffer_bytes > 0) {
    socket_.set_option(asio::socket_base::receive_buffer_size(receive_buffer_bytes), error);
  }
  // Without it a line sent right after another waits for the server's delayed ACK.
  socket_.set_option(asio::ip::tcp::no_delay(true), error);
  socket_.connect({asio::ip::address_v4::loopback(), port}, error);
  if (error) Disconnect();
}

TestClient::~TestClient() { Disconnect(); }

void TestClient::Disconnect() {
  std::error_code ignored;
  socket_.close(ignored);
}

void TestClient::SendBytes(std::string_view bytes) {
  // Failures are ignored: the server may have cut us off.
  std::error_code ignored;
  if (socket_.is_open()) asio::write(socket_, asio::buffer(bytes), ignored);
}

void TestClient::SendLine(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  SendBytes(line);
}

TestClient::ReadOutcome TestClient::ReadSome() {
  if (!socket_.is_open()) return ReadOutcome::kClosed;
  std::array<char, 65536> chunk;
  std::optional<std::error_code> result;
  std::size_t received = 0;
  // The handler writes to locals by reference, so this function must not return before the handler
  // has run.
  socket_.async_read_some(asio::buffer(chunk), [&](const std::error_code& error, std::size_t count) {
    result = error;
    received = count;
  });
  // An io_context that ran out of work stays stopped, and without the restart run_for would return
  // immediately.
  io_.restart();
  io_.run_for(kGuard);
  if (!result) {
    // Cancelled, the read still completes; wait for it so that it never writes into a chunk
    // that is gone.
    socket_.cancel();
    io_.restart();
    io_.run();
    return ReadOutcome::kTimedOut;
  }
  if (*result) return ReadOutcome::kClosed;
  buffer_.append(chunk.data(), received);
  return ReadOutcome::kData;
}

std::optional<std::string> TestClient::ReadLine() {
  for (;;) {
    std::size_t end = buffer_.find("\r\n");
    if (end != std::string::npos) {
      std::string line = buffer_.substr(0, end);
      // Whatever follows the line stays buffered for the next call.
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

// Each call uses a new number, starting at 1000, so a pong left over from an earlier call cannot
// end this one.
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
  for (;;) {
    // Also drops lines that were buffered but never read. The guard time applies to each read, not
    // to the whole wait.
    buffer_.clear();
    switch (ReadSome()) {
      case ReadOutcome::kData: continue;
      case ReadOutcome::kClosed: return true;
      case ReadOutcome::kTimedOut: return false;
    }
  }
}

}  // namespace server_test
