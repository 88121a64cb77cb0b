// The server at whichever address it has: on ::1 alone, and under a name whose first address
// refuses or never answers, the whole client headless on a virtual clock against a loopback
// server, the name's addresses answered by the test. The virtual clock runs a millisecond per
// step while each step waits up to a real millisecond for the connection, so a refusal that the
// system reports at once is seen by the next dispatch tick, well before the 250 ms after which
// the next address is tried anyway.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/socket/tcp_client.h"
#include "tests/support/headless_client_helpers.h"
#include "tests/support/ip_address_printer.h"
#include "tests/support/scripted_resolver.h"
#include "tests/support/scripted_socket_calls.h"

namespace {

using platform::AddressFamily;

app::ClientSettings At(std::u16string host, platform::HostResolver* resolver = nullptr) {
  app::ClientSettings settings;
  settings.host = std::move(host);
  settings.resolver = resolver;
  return settings;
}

// The login request answered: the client plays with this server.
void ExpectPlaying(HeadlessClient& game) {
  ASSERT_TRUE(game.server.Send("{\"Type\":\"Login\"}\r\n"));
  std::string reply;
  ASSERT_TRUE(RunUntilServerReads(game, "{\"Type\": \"PlayerConnect\"", reply));
  EXPECT_EQ(reply, LoginReply(game));
  EXPECT_EQ(game.State().statusText, kConnected);
}

TEST(ServerAddresses, AServerOnIpv6LoopbackAloneIsPlayedWithByItsAddress) {
  for (const char16_t* host : {u"::1", u"[::1]"}) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(host)));
    HeadlessClient game{At(host), AddressFamily::kIpv6};
    game.Activate();
    ASSERT_TRUE(game.AcceptConnection());
    ExpectPlaying(game);
    EXPECT_EQ(game.Window().socket->ConnectedTo(), (platform::Endpoint{Ipv6LoopbackAddress(), game.server.Port()}));
    EXPECT_EQ(game.connectedLog, std::vector<std::string>{"Connected to [::1]:" + std::to_string(game.server.Port())})
        << "the console names the address reached";
  }
}

TEST(ServerAddresses, ANameWhoseFirstAddressRefusesOrNeverAnswersIsReachedOnTheNextWithinASecond) {
  const struct {
    const char* name;
    bool answers;  // 127.0.0.1 refuses at once; else it lets no handshake complete
    std::int64_t earliestMs, latestMs;
  } cases[] = {
      {"refused", true, 0, 249},
      {"never answers", false, 250, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedResolver resolver;
    HeadlessClient game{At(u"game.example", &resolver), AddressFamily::kIpv6};
    // 127.0.0.1 on the server's port: a socket that holds it without listening, or a listener
    // with no room left, one connection queued behind a backlog of 0.
    LoopbackServer first(game.server.Port(), /*backlog=*/0);
    std::unique_ptr<platform::TcpClient> queued;
    if (c.answers) {
      first.StopListening();
    } else {
      queued = std::make_unique<platform::TcpClient>(nullptr);
      queued->nonBlocking = false;
      queued->remoteHost = u"127.0.0.1";
      queued->remotePort = game.server.PortText();
      ASSERT_TRUE(queued->Connect());
    }
    game.Activate();
    ASSERT_TRUE(resolver.AnswerNext({LoopbackAddress(), Ipv6LoopbackAddress()}));

    const auto accepted = [&game] { return game.server.Accept(1); };
    const std::int64_t ms = MsUntil(game, accepted, 1000);
    EXPECT_GE(ms, c.earliestMs);
    EXPECT_LE(ms, c.latestMs);
    ASSERT_TRUE(game.server.Connected());
    ExpectPlaying(game);
    EXPECT_EQ(game.Window().socket->ConnectedTo(), (platform::Endpoint{Ipv6LoopbackAddress(), game.server.Port()}));
    EXPECT_EQ(game.State().fps, 60) << "every frame came while the addresses were tried";
    EXPECT_EQ(CountLogged(game, kReconnecting), 0u) << "no attempt failed";
    EXPECT_EQ(game.connectedLog, std::vector<std::string>{"Connected to [::1]:" + std::to_string(game.server.Port())});
  }
}

TEST(ServerAddresses, ANameWhoseEveryAddressRefusesIsOneFailedAttemptRetriedIn3s) {
  ScriptedResolver resolver;
  HeadlessClient game{At(u"game.example", &resolver)};
  game.server.StopListening();
  LoopbackServer second(game.server.Port(), 8, AddressFamily::kIpv6);
  second.StopListening();
  game.Activate();
  ASSERT_TRUE(resolver.AnswerNext({LoopbackAddress(), Ipv6LoopbackAddress()}));
  // Each step waits a real millisecond on a listener no one connects to, for the refusals.
  LoopbackServer nobody;
  const auto refused = [&] { return nobody.Accept(1) || game.State().statusText == kDisconnected; };
  EXPECT_GE(MsUntil(game, refused, 1000), 0);
  EXPECT_FALSE(game.Window().socket->Active());
  const std::string port = std::to_string(game.server.Port());
  EXPECT_EQ(CountLogged(game, "Could not connect to 127.0.0.1:" + port + " or [::1]:" + port + " (10057)"), 1u)
      << "one failed attempt, naming every address it tried";
  const auto retried = [&game] { return CountLogged(game, kReconnecting) == 1; };
  EXPECT_NEAR(MsUntil(game, retried, 3100), 3000, 17);
  EXPECT_EQ(resolver.asked.size(), 2u) << "the retry looks the name up again";
}

// Addresses that drop every packet: the system would let each attempt wait for minutes. The whole
// race has 10 s, on the loop's clock; then it is a failed attempt like any other, and the 3 s
// retry looks the name up again. The reconnect key during a race starts it again.
TEST(ServerAddresses, ARaceThatHasNotConnectedIn10sIsAFailedAttemptAndTheKeyStartsItAgain) {
  for (const bool key_pressed : {false, true}) {
    SCOPED_TRACE(key_pressed ? "E pressed 4 s in" : "no key");
    ScriptedResolver resolver;
    ScriptedSocketCalls calls;  // no address listed: each attempt stays under way for good
    app::ClientSettings settings = At(u"game.example", &resolver);
    settings.socketCalls = &calls;
    HeadlessClient game{settings};
    game.Activate();
    ASSERT_TRUE(resolver.AnswerNext({LoopbackAddress(), Ipv6LoopbackAddress()}));
    const std::string port = std::to_string(game.server.Port());
    const std::string timed_out =
        "Could not connect to 127.0.0.1:" + port + " or [::1]:" + port + ": it timed out (10060)";
    const auto failed = [&] { return CountLogged(game, timed_out) == 1; };
    constexpr std::int64_t kLimitMs = 10'000;
    if (key_pressed) {
      EXPECT_EQ(MsUntil(game, failed, 4000), -1);
      calls.Take();
      game.Window().KeyDown('E', 'E');
      const std::vector<std::string> restarted = calls.Take();
      EXPECT_NE(std::find(restarted.begin(), restarted.end(), "release 3"), restarted.end()) << "the race's sockets go";
      EXPECT_NE(std::find(restarted.begin(), restarted.end(), "release 4"), restarted.end());
      ASSERT_TRUE(resolver.AnswerNext({LoopbackAddress(), Ipv6LoopbackAddress()})) << "the name is looked up again";
    }
    EXPECT_NEAR(MsUntil(game, failed, kLimitMs + 1000), kLimitMs, 17) << "10 s after the addresses came";
    EXPECT_EQ(game.State().statusText, kDisconnected);
    EXPECT_FALSE(game.Window().socket->Active()) << "every socket of the race released";
    const std::size_t attempts = CountLogged(game, kReconnecting);
    EXPECT_NEAR(MsUntil(
                    game, [&] { return CountLogged(game, kReconnecting) == attempts + 1; }, 3100),
                3000, 17)
        << "the usual retry follows";
    EXPECT_EQ(resolver.OpenLookUps(), 1u) << "which looks the name up again";
  }
}

}  // namespace
