// The connection's life: loss, the endless reconnect loop, and recovery, headless on a virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/dispatch_hooks.h"
#include "tests/support/headless_client_helpers.h"
#include "net/line_transport.h"
#include "text/codepage.h"
#include "play/keyboard.h"

namespace {

bool Contains(const std::u16string& text, std::u16string_view part) { return text.find(part) != std::u16string::npos; }

// Resets the connection from the server's side and waits until the reset has reached the client.
void ResetFromServer(HeadlessClient& game) {
  game.server.Reset();
  ASSERT_TRUE(WaitReadable(game.Window().socket->Handle(), 5000));
}

struct LossCase {
  const char* name;
  std::function<void(app::GameWindow&)> nextSocketCall;
};

TEST(Connection, AResetMetByTheNextPumpOrSendClosesTheSocketForgetsThePlayersAndStartsTheRetries) {
  const LossCase cases[] = {
      {"receive pump", [](app::GameWindow& window) { net::PumpReceive(window.Link()); }},
      {"send", [](app::GameWindow& window) { net::SendLine(window.Link(), u"{\"Type\":\"Ping\", \"epoc\":\"1\"}"); }},
  };
  for (const LossCase& test : cases) {
    SCOPED_TRACE(test.name);
    HeadlessClient game;
    ASSERT_TRUE(game.AcceptConnection());
    ASSERT_EQ(game.State().statusText, kConnected);
    ASSERT_TRUE(game.Window().frameRateSampler->Enabled());
    game.State().connection.receiveBuffer =
        u"{\"Type\":\"PlayerConnect\",\"Username\":\"aA1\"}\r\n"
        u"{\"Type\":\"PlayerConnect\",\"Username\":\"bB2\"}\r\n";
    app::RunDispatchTick(game.Window());
    ASSERT_EQ(game.State().connection.roster.Size(), 2u);
    const std::size_t components = game.Window().ComponentCount();
    ResetFromServer(game);

    test.nextSocketCall(game.Window());

    EXPECT_EQ(game.State().statusText, kDisconnected);
    EXPECT_TRUE(Contains(game.Window().Caption(), u"| Status: Client Disconnected! |"));
    EXPECT_FALSE(game.Window().frameRateSampler->Enabled()) << "the frame-rate sampler stops";
    EXPECT_FALSE(game.Window().socket->Active());
    EXPECT_TRUE(game.Window().reconnectTimer->Enabled());
    EXPECT_EQ(CountLogged(game, kReconnecting), 0u) << "the first attempt waits its 3 s";
    // The server that takes us back introduces the players of that moment and never removes
    // the ones who left meanwhile.
    EXPECT_EQ(game.State().connection.roster.Size(), 0u);
    EXPECT_EQ(game.Window().ComponentCount(), components - 2) << "both avatars are gone";
    EXPECT_TRUE(Contains(game.Window().Caption(), u"| Players: 1"));
    EXPECT_EQ(CountLogged(game, "PLAYER HAS DISCONNECTED: Player_aA1"), 1u);
    EXPECT_EQ(CountLogged(game, "PLAYER HAS DISCONNECTED: Player_bB2"), 1u);
  }
}

// Lines that arrive just before a reset are logged, but nothing of that connection outlives it:
// a player announced there would stay on as a ghost for good, a login request would be answered
// on the next connection.
TEST(Connection, NothingTheLostConnectionSentOutlivesIt) {
  HeadlessClient game;
  game.Activate();
  ASSERT_TRUE(game.AcceptConnection());
  const std::string ghost = "{\"Type\":\"PlayerConnect\",\"Username\":\"Ghost\"}";
  const std::string login = "{\"Type\":\"Login\"}";
  ASSERT_TRUE(game.server.Send(ghost + "\r\n" + login + "\r\n"));
  ResetFromServer(game);

  app::RunDispatchTick(game.Window());

  EXPECT_EQ(game.State().statusText, kDisconnected);
  EXPECT_EQ(CountLogged(game, ghost), 1u);
  EXPECT_EQ(CountLogged(game, login), 1u);
  EXPECT_EQ(CountLogged(game, "PLAYER HAS CONNECTED: Player_Ghost"), 0u);
  EXPECT_EQ(game.State().connection.roster.Size(), 0u);

  ASSERT_TRUE(game.RunUntil([&] { return game.server.Accept(0); }, 3100));
  game.RunForMs(100);
  EXPECT_TRUE(Contains(game.Window().Caption(), u"| Players: 1"));
  EXPECT_EQ(game.Window().FindComponent(u"Player_Ghost"), nullptr);
  std::string read, replies;
  while (game.server.ReadLine(read, 0)) {
    if (read.starts_with("{\"Type\": \"PlayerConnect\"")) replies += read;
  }
  EXPECT_EQ(replies, "") << "the old connection's login was answered on the new one";
}

TEST(Connection, RetriesEveryThreeSecondsAndKeepsRetryingHarmlesslyOnceBack) {
  HeadlessClient game;
  game.Activate();
  ASSERT_TRUE(game.AcceptConnection());
  ResetFromServer(game);
  const auto socket_closed = [&] { return !game.Window().socket->Active(); };
  ASSERT_GE(MsUntil(game, socket_closed, 100), 0);
  EXPECT_EQ(game.State().statusText, kDisconnected);

  auto attempts_reach = [&](std::size_t n) { return [&game, n] { return CountLogged(game, kReconnecting) >= n; }; };
  EXPECT_NEAR(MsUntil(game, attempts_reach(1), 4000), 3000, 1);
  EXPECT_EQ(CountLogged(game, kReconnecting), 1u);
  // The server still listens, so the first attempt is back at once.
  EXPECT_TRUE(game.Window().socket->Active());
  EXPECT_EQ(game.State().statusText, kConnected);
  EXPECT_TRUE(game.Window().frameRateSampler->Enabled());
  ASSERT_TRUE(game.AcceptConnection());
  ASSERT_TRUE(game.server.Send("{\"Type\":\"Login\"}\r\n"));
  std::string reply;
  ASSERT_TRUE(RunUntilServerReads(game, "{\"Type\": \"PlayerConnect\"", reply));
  EXPECT_EQ(reply, LoginReply(game));

  // From now on every 3 s an extra connect on the working socket: ignored, nothing disturbed.
  const int socket = game.Window().socket->Handle();
  ASSERT_GE(MsUntil(game, attempts_reach(2), 3100), 0);
  EXPECT_NEAR(MsUntil(game, attempts_reach(3), 3100), 3000, 1);
  EXPECT_EQ(game.Window().socket->Handle(), socket);
  EXPECT_EQ(game.State().statusText, kConnected);
  EXPECT_TRUE(game.Window().reconnectTimer->Enabled());
  EXPECT_FALSE(game.server.Accept(0)) << "no second connection reached the server";
  ASSERT_TRUE(game.server.Send("{\"Type\":\"Login\"}\r\n"));
  ASSERT_TRUE(RunUntilServerReads(game, "{\"Type\": \"PlayerConnect\"", reply));
  EXPECT_EQ(reply, LoginReply(game));
  EXPECT_TRUE(game.errors.empty());
}

TEST(Connection, WhileNobodyListensEachAttemptStartsAConnectThatEndsDisconnected) {
  HeadlessClient game;
  game.Activate();
  ASSERT_TRUE(game.AcceptConnection());
  game.server.StopListening();
  ResetFromServer(game);
  auto closed = [&] { return !game.Window().socket->Active() && game.State().statusText == kDisconnected; };
  ASSERT_GE(MsUntil(game, closed, 100), 0);
  for (std::size_t attempt = 1; attempt <= 3; ++attempt) {
    SCOPED_TRACE(attempt);
    const auto attempt_made = [&] { return CountLogged(game, kReconnecting) == attempt; };
    ASSERT_GE(MsUntil(game, attempt_made, 3100), 0);
    // The refused connect shows in the attempt's own pump or in the next tick's.
    EXPECT_LE(MsUntil(game, closed, 100), 17);
    EXPECT_FALSE(game.Window().frameRateSampler->Enabled());
  }
}

TEST(Connection, TheEKeyMakesOneAttemptAtOnce) {
  HeadlessClient game;
  game.Activate();
  ASSERT_TRUE(game.AcceptConnection());
  ResetFromServer(game);
  const auto socket_closed = [&] { return !game.Window().socket->Active(); };
  ASSERT_GE(MsUntil(game, socket_closed, 100), 0);

  std::uint16_t e = 0x45;
  play::OnKeyPressed(game.Window().Controls(), e, e);

  EXPECT_EQ(CountLogged(game, kReconnecting), 1u);
  EXPECT_TRUE(game.Window().socket->Active());
  EXPECT_EQ(game.State().statusText, kConnected);
  EXPECT_TRUE(game.AcceptConnection());
}

}  // namespace
