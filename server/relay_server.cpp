#include "server/relay_server.h"

#include <string>
#include <utility>

#include "server/bots.h"
#include "server/wire.h"

namespace server {
namespace {

// Long enough not to spin while the process is out of file descriptors.
constexpr std::chrono::milliseconds kAcceptRetryDelay{100};

std::string DescribeClient(std::uint64_t id, const std::optional<Player>& player) {
  // Appended piece by piece: GCC 12 at -O3 takes "literal" + temporary for an overlapping copy.
  std::string text = "client ";
  text += std::to_string(id);
  if (player) {
    text += ' ';
    text += wire::QuoteJsonString(player->name);
  }
  return text;
}

}  // namespace

RelayServer::RelayServer(asio::io_context& io, RelayConfig config)
    : io_(io), config_(std::move(config)), acceptor_(io, config_.endpoint), accept_retry_timer_(io), bot_timer_(io) {
  bots_started_ = std::chrono::steady_clock::now();
  for (int index = 0; index < config_.bots; ++index) {
    bots_.push_back(Player{BotName(index), BotPositionAt(index, std::chrono::milliseconds(0))});
  }
  Accept();
  if (!bots_.empty()) {
    next_bot_report_ = bots_started_ + config_.botReportInterval;
    ScheduleBotReport();
  }
}

void RelayServer::Stop() {
  stopping_ = true;
  std::error_code ignored;
  acceptor_.close(ignored);
  accept_retry_timer_.cancel();
  bot_timer_.cancel();
  std::vector<std::shared_ptr<ClientSession>> sessions;
  for (auto& [id, connection] : connections_) sessions.push_back(connection.session);
  for (auto& session : sessions) session->Close("the server stops");
}

void RelayServer::Accept() {
  acceptor_.async_accept(io_, [this](const std::error_code& error, asio::ip::tcp::socket socket) {
    OnAccepted(error, std::move(socket));
  });
}

void RelayServer::OnAccepted(const std::error_code& error, asio::ip::tcp::socket socket) {
  if (stopping_ || error == asio::error::operation_aborted) return;
  if (error) {
    LogEvent("accept failed: " + error.message());
    accept_retry_timer_.expires_after(kAcceptRetryDelay);
    accept_retry_timer_.async_wait([this](const std::error_code& wait_error) {
      if (!wait_error && !stopping_) Accept();
    });
    return;
  }
  // Position reports are small and latency is what the players see.
  std::error_code ignored;
  socket.set_option(asio::ip::tcp::no_delay(true), ignored);
  std::uint64_t id = next_id_++;
  ClientSession::Owner& owner = *this;
  auto session = std::make_shared<ClientSession>(std::move(socket), id, owner, config_.limits);
  connections_.emplace(id, Connection{session, std::nullopt});
  LogEvent("client " + std::to_string(id) + " connected from " + session->Peer());
  session->Send(wire::FormatLogin());
  session->Start();
  Accept();
}

void RelayServer::OnSessionLine(ClientSession& session, std::string_view line) {
  if (config_.receivedLines != nullptr) {
    *config_.receivedLines << line << '\n' << std::flush;
  }
  auto found = connections_.find(session.Id());
  if (found == connections_.end()) return;
  Connection& connection = found->second;
  wire::ClientMessage message = wire::ReadClientLine(line);
  switch (message.kind) {
    case wire::ClientMessageKind::kPlayerConnect: return OnPlayerConnect(connection, std::move(message.username));
    case wire::ClientMessageKind::kPlayerTick: return OnPlayerTick(connection, Position{message.x, message.y});
    case wire::ClientMessageKind::kPing: return session.Send(wire::FormatPong(message.epoc));
    case wire::ClientMessageKind::kOther: return;  // kinds a later client may send; nothing to do
    case wire::ClientMessageKind::kUnreadable:
      if (!line.empty()) {
        LogEvent(DescribeClient(session.Id(), connection.player) + ": skipped a line that is not a JSON object");
      }
      return;
  }
}

void RelayServer::OnSessionClosed(ClientSession& session, std::string_view reason) {
  auto found = connections_.find(session.Id());
  if (found == connections_.end()) return;
  std::optional<Player> player = std::move(found->second.player);
  connections_.erase(found);
  LogEvent(DescribeClient(session.Id(), player) + " closed: " + std::string(reason));
  if (player && !stopping_) SendToPlayers(wire::FormatPlayerRemove(player->name), std::nullopt);
}

// A client answers every login request with its name, and the server asks only once, so a
// second name from the same connection is a confused client: it keeps its first name.
void RelayServer::OnPlayerConnect(Connection& connection, std::u16string name) {
  std::uint64_t id = connection.session->Id();
  if (connection.player) {
    LogEvent(DescribeClient(id, connection.player) + ": ignored a second name " + wire::QuoteJsonString(name));
    return;
  }
  connection.player = Player{std::move(name), std::nullopt};
  LogEvent(DescribeClient(id, std::nullopt) + " plays as " + wire::QuoteJsonString(connection.player->name));
  IntroduceOthersTo(connection);
  SendToPlayers(wire::FormatPlayerConnect(connection.player->name), id);
}

// The report goes out under the name the connection registered, not the one inside the report,
// so no client can move somebody else's avatar.
void RelayServer::OnPlayerTick(Connection& connection, Position position) {
  if (!connection.player) {
    LogEvent(DescribeClient(connection.session->Id(), std::nullopt) + ": skipped a position report sent before a name");
    return;
  }
  connection.player->position = position;
  SendToPlayers(wire::FormatPlayerTick(connection.player->name, position.x, position.y), connection.session->Id());
}

void RelayServer::IntroduceOthersTo(const Connection& newcomer) {
  auto introduce = [&](const Player& other) {
    newcomer.session->Send(wire::FormatPlayerConnect(other.name));
    if (other.position) {
      newcomer.session->Send(wire::FormatPlayerTick(other.name, other.position->x, other.position->y));
    }
  };
  for (const Player& bot : bots_) introduce(bot);
  for (const auto& [id, other] : connections_) {
    if (other.player && id != newcomer.session->Id()) introduce(*other.player);
  }
}

void RelayServer::SendToPlayers(std::string_view text, std::optional<std::uint64_t> except_id) {
  for (auto& [id, connection] : connections_) {
    if (connection.player && id != except_id) connection.session->Send(text);
  }
}

void RelayServer::ScheduleBotReport() {
  bot_timer_.expires_at(next_bot_report_);
  bot_timer_.async_wait([this](const std::error_code& error) {
    if (!error && !stopping_) OnBotReport();
  });
}

void RelayServer::OnBotReport() {
  auto now = std::chrono::steady_clock::now();
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - bots_started_);
  for (std::size_t index = 0; index < bots_.size(); ++index) {
    Player& bot = bots_[index];
    bot.position = BotPositionAt(static_cast<int>(index), elapsed);
    SendToPlayers(wire::FormatPlayerTick(bot.name, bot.position->x, bot.position->y), std::nullopt);
  }
  // Keep to the grid of the first report; after a stall, restart from now instead of sending a
  // burst of reports to catch up.
  next_bot_report_ += config_.botReportInterval;
  if (next_bot_report_ <= now) next_bot_report_ = now + config_.botReportInterval;
  ScheduleBotReport();
}

void RelayServer::LogEvent(std::string_view text) {
  if (config_.events != nullptr) *config_.events << text << '\n' << std::flush;
}

}  // namespace server
