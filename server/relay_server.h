#pragma once

// The game server: greets each connection with a login request, keeps the roster of players
// that have said their names, relays their positions to each other, answers pings, and runs the
// simulated players.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "server/asio.h"
#include "server/client_session.h"
#include "server/player.h"

namespace server {

struct RelayConfig {
  asio::ip::tcp::endpoint endpoint{asio::ip::make_address_v4("127.0.0.1"), 8080};
  int bots = 0;
  std::chrono::milliseconds botReportInterval{200};
  SessionLimits limits;
  std::ostream* receivedLines = nullptr;  // every line a client sends, as it came, when set
  std::ostream* events = nullptr;         // connections, names and refusals, when set
};

class RelayServer final : private ClientSession::Owner {
 public:
  // Starts listening at once; throws std::system_error when the address cannot be bound.
  RelayServer(asio::io_context& io, RelayConfig config);
  RelayServer(const RelayServer&) = delete;
  RelayServer& operator=(const RelayServer&) = delete;

  // With port 0 in the config, tells which port the system chose.
  asio::ip::tcp::endpoint LocalEndpoint() const { return acceptor_.local_endpoint(); }

  // Closes the listener and every connection and stops the bots, so that the event loop runs
  // dry. Nobody is told of anyone's leaving: everybody is leaving.
  void Stop();

 private:
  struct Connection {
    std::shared_ptr<ClientSession> session;
    std::optional<Player> player;  // set once the client has said its name
  };

  void Accept();
  void OnAccepted(const std::error_code& error, asio::ip::tcp::socket socket);

  void OnSessionLine(ClientSession& session, std::string_view line) override;
  void OnSessionClosed(ClientSession& session, std::string_view reason) override;

  void OnPlayerConnect(Connection& connection, std::u16string name);
  void OnPlayerTick(Connection& connection, Position position);
  void IntroduceOthersTo(const Connection& newcomer);
  void SendToPlayers(std::string_view text, std::optional<std::uint64_t> except_id);

  void ScheduleBotReport();
  void OnBotReport();

  void LogEvent(std::string_view text);

  asio::io_context& io_;
  RelayConfig config_;
  asio::ip::tcp::acceptor acceptor_;
  asio::steady_timer accept_retry_timer_;
  asio::steady_timer bot_timer_;
  std::chrono::steady_clock::time_point bots_started_;
  std::chrono::steady_clock::time_point next_bot_report_;
  std::map<std::uint64_t, Connection> connections_;  // by id, so in order of arrival
  std::vector<Player> bots_;
  std::uint64_t next_id_ = 1;
  bool stopping_ = false;
};

}  // namespace server
