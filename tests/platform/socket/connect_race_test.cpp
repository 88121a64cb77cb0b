// A server name with several addresses, raced: the socket client's calls on scripted sockets
// whose connects do what each test says, on the loop's virtual clock. Every call is written
// down, so each case shows which sockets were opened, asked and released, in which order, and
// what the client reported.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/event_loop.h"
#include "platform/socket/tcp_client.h"
#include "tests/support/ip_address_printer.h"
#include "tests/support/scripted_resolver.h"
#include "tests/support/scripted_socket_calls.h"

namespace platform {
namespace {

using Progress = SocketCalls::ConnectProgress;
using Calls = std::vector<std::string>;
using Codes = std::vector<int>;
constexpr int kRefused = ScriptedSocketCalls::kRefused;

// The loop's clock, counting how often it is read.
class CountingClock final : public Clock {
 public:
  explicit CountingClock(const VirtualClock& inner) : inner_(inner) {}
  Micros Now() const override {
    ++reads;
    return inner_.Now();
  }
  mutable int reads = 0;

 private:
  const VirtualClock& inner_;
};

const std::string kV4 = "127.0.0.1:8080";
const std::string kV6 = "[::1]:8080";

// A client of game.example:8080 on the scripted calls and a loop on a virtual clock, whose
// look-up the test answers.
struct Rig {
  Rig() {
    clock.Set(1'000'000'000);
    client.SetCalls(&calls);
    client.SetResolver(&resolver);
    client.remoteHost = u"game.example";
    client.remotePort = u"8080";
    client.onConnect = [this] { ++connects; };
    client.onError = [this](std::int32_t code) { errors.push_back(code); };
  }

  // Opens the client and answers its look-up with `addresses`.
  void ConnectAndAnswer(const std::vector<IpAddress>& addresses) {
    client.Connect();
    EXPECT_EQ(calls.Take(), (Calls{"open v4 3", "nonblock 3"})) << "the socket opens before the look-up";
    EXPECT_TRUE(resolver.AnswerNext(addresses));
  }
  static std::vector<IpAddress> Both() { return {LoopbackAddress(), Ipv6LoopbackAddress()}; }

  // One receive pump, as each dispatch tick makes; the codes it reported.
  Codes Pump() {
    errors.clear();
    client.Receiveln();
    return std::exchange(errors, {});
  }
  void RunForMs(int ms) { loop.RunUntil(clock, clock.Now() + ms * 1000); }

  VirtualClock clock;
  CountingClock counting{clock};
  EventLoop loop{counting};
  ScriptedSocketCalls calls;
  ScriptedResolver resolver;
  TcpClient client{nullptr, &loop};
  int connects = 0;
  Codes errors;
};

Calls Then(Calls first, const Calls& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

class RaceTest : public testing::Test, protected Rig {};

TEST_F(RaceTest, OneAddressMakesTheCallsOfAConnectAndNothingMoreNoCheckNoClockReadNoTimer) {
  calls.addresses[kV4].progress = Progress::kUp;
  const int reads = counting.reads;
  ConnectAndAnswer({LoopbackAddress()});
  EXPECT_EQ(calls.Take(), Calls{"connect 3 " + kV4});
  EXPECT_EQ(errors, Codes{wsa::kWouldBlock});
  EXPECT_EQ(counting.reads, reads) << "no timer armed";
  EXPECT_EQ(Pump(), Codes{wsa::kWouldBlock});
  EXPECT_EQ(calls.Take(), (Calls{"peek 3", "peer 3"})) << "the data call goes to the socket at once";
  RunForMs(1000);
  EXPECT_TRUE(calls.Take().empty()) << "no timer";
  EXPECT_EQ(client.ServerAddresses(), (std::vector<Endpoint>{{LoopbackAddress(), 8080}}));
  EXPECT_EQ(client.ConnectedTo(), (Endpoint{LoopbackAddress(), 8080}));
}

TEST_F(RaceTest, OneIpv6AddressReplacesTheIpv4SocketOpenedBeforeTheAnswer) {
  ConnectAndAnswer({Ipv6LoopbackAddress()});
  EXPECT_EQ(calls.Take(), (Calls{"release 3", "open v6 4", "nonblock 4", "connect 4 " + kV6}));
  EXPECT_EQ(errors, Codes{wsa::kWouldBlock});
  EXPECT_EQ(Pump(), Codes{wsa::kWouldBlock});
  EXPECT_EQ(calls.Take(), (Calls{"peek 4", "peer 4"}));
}

// IPv6 switched off on this system: the name's one address cannot be tried, which the game must
// see as a failed attempt (10057), or it would never try again.
TEST_F(RaceTest, OneIpv6AddressOnASystemWithoutIpv6IsAFailedAttempt) {
  calls.ipv6OpenFailure = 10047;  // WSAEAFNOSUPPORT
  ConnectAndAnswer({Ipv6LoopbackAddress()});
  EXPECT_EQ(calls.Take(), (Calls{"release 3", "open v6 refused"}));
  EXPECT_EQ(errors, (Codes{10047, wsa::kNotConnected}));
  EXPECT_FALSE(client.Active());
}

TEST(RaceLiteral, AnIpv6AddressGivenAsSuchOpensAnIpv6SocketAndIsNotLookedUp) {
  for (const char16_t* host : {u"::1", u"[::1]", u"0:0::1"}) {
    Rig rig;
    rig.client.remoteHost = host;
    rig.client.Connect();
    EXPECT_EQ(rig.calls.Take(), (Calls{"open v6 3", "nonblock 3", "connect 3 " + kV6}));
    EXPECT_TRUE(rig.resolver.asked.empty());
    EXPECT_EQ(rig.client.ServerAddresses(), (std::vector<Endpoint>{{Ipv6LoopbackAddress(), 8080}}));
  }
}

TEST(RaceRefused, ARefusedFirstAddressMovesOnToTheNextAtOnce) {
  const Calls second_starts = {"release 3", "open v6 4", "nonblock 4", "connect 4 " + kV6};
  // Refused in the connect itself, or found refused by the first look after it.
  for (const bool at_once : {true, false}) {
    SCOPED_TRACE(at_once ? "refused at once" : "refused at the first look");
    Rig rig;
    rig.calls.addresses[kV4] = at_once ? ScriptedSocketCalls::Address{.connectCode = kRefused}
                                       : ScriptedSocketCalls::Address{.progress = Progress::kFailed};
    rig.ConnectAndAnswer(Rig::Both());
    EXPECT_EQ(rig.errors, Codes{wsa::kWouldBlock}) << "a connect under way, once";
    if (at_once) {
      EXPECT_EQ(rig.calls.Take(), Then({"connect 3 " + kV4}, second_starts));
    } else {
      EXPECT_EQ(rig.calls.Take(), Calls{"connect 3 " + kV4});
      EXPECT_EQ(rig.Pump(), Codes{wsa::kWouldBlock});
      EXPECT_EQ(rig.calls.Take(), Then({"check 3 failed"}, second_starts));
    }

    rig.calls.addresses[kV6].progress = Progress::kUp;
    EXPECT_EQ(rig.Pump(), Codes{wsa::kWouldBlock}) << "idle";
    EXPECT_EQ(rig.calls.Take(), (Calls{"check 4 up", "peek 4"}));
    EXPECT_TRUE(rig.client.ConnectionUp());
    EXPECT_EQ(rig.client.ConnectedTo(), (Endpoint{Ipv6LoopbackAddress(), 8080}));
    EXPECT_EQ(rig.client.Sendln("hello"), 7);
    EXPECT_EQ(rig.calls.Take(), Calls{"send 4"});
  }
}

TEST_F(RaceTest, AFirstAddressThatNeverAnswersHasTheNextStartedAfter250MsAndTheFirstUpWins) {
  ConnectAndAnswer(Both());
  EXPECT_EQ(calls.Take(), Calls{"connect 3 " + kV4});
  EXPECT_EQ(errors, Codes{wsa::kWouldBlock});
  // Every dispatch tick pumps meanwhile, and each finds the connect under way.
  for (int ms = 0; ms < 240; ms += 16) {
    RunForMs(16);
    EXPECT_EQ(Pump(), Codes{wsa::kWouldBlock});
  }
  RunForMs(9);
  EXPECT_THAT(calls.Take(), testing::Each(std::string("check 3 pending"))) << "249 ms: one attempt still";
  RunForMs(1);
  EXPECT_EQ(calls.Take(), (Calls{"check 3 pending", "open v6 4", "nonblock 4", "connect 4 " + kV6}));
  EXPECT_TRUE(errors.empty()) << "nothing reported outside a call of the client's";

  calls.addresses[kV6].progress = Progress::kUp;
  EXPECT_EQ(Pump(), Codes{wsa::kWouldBlock});
  EXPECT_EQ(calls.Take(), (Calls{"check 3 pending", "check 4 up", "release 3", "peek 4"}));
  EXPECT_EQ(connects, 0) << "up in the background, not in the connect";
  RunForMs(1000);
  EXPECT_TRUE(calls.Take().empty()) << "no timer left";
  EXPECT_EQ(client.ConnectedTo(), (Endpoint{Ipv6LoopbackAddress(), 8080}));
}

TEST_F(RaceTest, TheEarliestAttemptUpWinsAndEachNewAttemptWaitsItsOwn250Ms) {
  const IpAddress third = *IpAddress::FromText("192.0.2.7");
  ConnectAndAnswer({LoopbackAddress(), Ipv6LoopbackAddress(), third});
  RunForMs(250);
  EXPECT_EQ(calls.Take(),
            (Calls{"connect 3 " + kV4, "check 3 pending", "open v6 4", "nonblock 4", "connect 4 " + kV6}));
  // The second is refused: the third starts at once, and 250 ms after that nothing more is left.
  calls.addresses[kV6].progress = Progress::kFailed;
  RunForMs(100);
  EXPECT_EQ(Pump(), Codes{wsa::kWouldBlock});
  EXPECT_EQ(calls.Take(), (Calls{"check 3 pending", "check 4 failed", "release 4", "open v4 5", "nonblock 5",
                                 "connect 5 192.0.2.7:8080"}));
  calls.addresses["192.0.2.7:8080"].progress = Progress::kUp;
  calls.addresses[kV4].progress = Progress::kUp;
  EXPECT_EQ(Pump(), Codes{wsa::kWouldBlock});
  EXPECT_EQ(calls.Take(), (Calls{"check 3 up", "release 5", "peek 3"}));
  EXPECT_EQ(client.ConnectedTo(), (Endpoint{LoopbackAddress(), 8080}));
}

TEST(RaceLost, WhenEveryAddressHasFailedTheNextDataCallsReportNotConnected) {
  const struct {
    const char* name;
    ScriptedSocketCalls::Address address;
    Codes fromTheAnswer;  // what the connect reported
  } cases[] = {
      {"refused at once", {.connectCode = kRefused}, {kRefused}},
      {"unreachable at once", {.connectCode = 10051}, {10051}},
      {"refused at the first look", {.progress = Progress::kFailed}, {wsa::kWouldBlock}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.calls.addresses = {{kV4, c.address}, {kV6, c.address}};
    rig.ConnectAndAnswer(Rig::Both());
    EXPECT_EQ(rig.errors, c.fromTheAnswer);
    // Found by looks: the first attempt fails at a pump, the second, started then, at the next.
    Codes reported = rig.Pump();
    if (reported == Codes{wsa::kWouldBlock}) reported = rig.Pump();
    EXPECT_EQ(reported, Codes{wsa::kNotConnected});
    EXPECT_EQ(rig.client.Sendln("late"), -1);
    EXPECT_EQ(rig.errors, Codes{wsa::kNotConnected});
    rig.errors.clear();
    EXPECT_FALSE(rig.client.Connect());
    EXPECT_EQ(rig.errors, Codes{wsa::kAlready}) << "the attempt stays lost until the game closes it";
    EXPECT_TRUE(rig.client.Active());
    EXPECT_FALSE(rig.client.ConnectedTo());
    EXPECT_THAT(rig.calls.Take(), testing::Not(testing::Contains(testing::StartsWith("peek"))));
  }
}

TEST_F(RaceTest, CloseDuringARaceReleasesEverySocketAndStopsTheTimer) {
  ConnectAndAnswer(Both());
  RunForMs(250);
  calls.Take();
  client.Close();
  EXPECT_THAT(calls.Take(), testing::UnorderedElementsAre("release 3", "release 4"));
  EXPECT_FALSE(client.Active());
  RunForMs(1000);
  EXPECT_TRUE(calls.Take().empty());
  EXPECT_EQ(client.Sendln("x"), -1);
  EXPECT_EQ(errors.back(), wsa::kNotSocket);
}

TEST_F(RaceTest, AnotherConnectDuringARaceReportsAlreadyAndStartsNothing) {
  ConnectAndAnswer(Both());
  calls.Take();
  errors.clear();
  EXPECT_FALSE(client.Connect());
  EXPECT_EQ(errors, Codes{wsa::kAlready});
  EXPECT_TRUE(calls.Take().empty());
}

TEST_F(RaceTest, AnAttemptThatConnectsAtOnceWinsAndFiresOnConnect) {
  calls.addresses[kV4].connectCode = kRefused;
  calls.addresses[kV6].connectCode = 0;
  ConnectAndAnswer(Both());
  EXPECT_EQ(connects, 1);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(client.Handle(), 4);
  EXPECT_EQ(client.ConnectedTo(), (Endpoint{Ipv6LoopbackAddress(), 8080}));
}

}  // namespace
}  // namespace platform
