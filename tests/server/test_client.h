#pragma once

// A plain blocking client for driving the server from tests, on Asio so that it runs wherever the
// server does. Every wait has a generous guard, so a server that stays silent fails the test
// instead of hanging it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/asio.h"

namespace server_test {

class TestClient {
 public:
  // Connects to 127.0.0.1:port. A small receive buffer makes the client easy to swamp.
  explicit TestClient(std::uint16_t port, int receive_buffer_bytes = 0);
  ~TestClient();
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  // Sends the bytes as they are; failures are ignored, the server may have cut us off.
  void SendBytes(std::string_view bytes);
  void SendLine(std::string_view text);

  // The next line without its CR LF; nullopt when the server closed the connection or said
  // nothing within the guard time.
  std::optional<std::string> ReadLine();

  // Reads the login request and answers it with the name, as a client does.
  bool LogIn(std::string_view name);

  // Sends a ping with a fresh epoc and returns every line that arrived before its pong. The
  // server handles one connection's lines in order, so this shows everything the lines sent
  // before it caused, for this client and (through another client's Drain) for the others.
  // nullopt when the pong never came.
  std::optional<std::vector<std::string>> Drain();

  // Reads and discards until the server closes the connection; false if it stays open.
  bool WaitForClose();

  void Disconnect();

 private:
  enum class ReadOutcome { kData, kClosed, kTimedOut };
  // One read, appended to the buffer.
  ReadOutcome ReadSome();
  bool Fill() { return ReadSome() == ReadOutcome::kData; }

  asio::io_context io_;
  asio::ip::tcp::socket socket_{io_};
  std::string buffer_;
  std::int64_t next_epoc_ = 1000;
};

}  // namespace server_test
