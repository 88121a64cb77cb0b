// The socket client on loopback, with real sockets on ephemeral ports: POSIX sockets on Linux,
// Winsock on Windows (under Wine here). The test never starts Winsock itself: the loopback
// server's sockets come from the same socket calls as the client's, so the Windows run also
// shows that the first call starts Winsock and that a client going away does not clean it up.
//
// What each system does underneath, and the Winsock code the client reports for it:
//                                             Linux                           Winsock
//   connect on a non-blocking socket          EINPROGRESS                     WSAEWOULDBLOCK  -> 10035
//   peek or send while it is pending          EAGAIN                          WSAENOTCONN     -> 10035
//   connect again while it is pending         EALREADY                        WSAEALREADY     -> 10037
//   connect again once it has completed       0 the first time, then EISCONN  WSAEISCONN      -> 10056
//   peek or send after a refused connect      ECONNREFUSED or ENOTCONN once,  WSAENOTCONN     -> 10057
//                                             then 0 (peek) or EPIPE (send)
//   peek or send after the peer reset a       ECONNRESET or ENOTCONN once,    WSAECONNRESET   -> 10054
//   connection the client has seen up         then 0 (peek) or EPIPE (send)
//   peek after the peer's orderly close       0, peer address still there     0 bytes         -> 10054
//   connect to 255.255.255.255 (no address)   ENETUNREACH                     WSAENETUNREACH  -> 10051
//   peek after that failed connect            ENOTCONN                        WSAENOTCONN     -> 10057
//   any call on a closed client               (no socket)                     (no socket)     -> 10038
// and while a host name is still being looked up, before any connect (nothing asked of either):
//   peek or send                                                                              -> 10035
//   connect again                                                                             -> 10037
// The same holds over IPv6, on ::1; a name with several addresses has them raced, on sockets
// of their own (connect_race_test.cpp has the rules, on scripted sockets).
// Where the codes differ between the systems, kCodesBySystem below has a column for each.
// Waiting for bytes is waiting on the socket, never on a clock.
#include "platform/socket/tcp_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/event_loop.h"
#include "platform/socket/address.h"
#include "platform/socket/calls.h"
#include "tests/support/ip_address_printer.h"
#include "tests/support/loopback_server.h"
#include "tests/support/scripted_resolver.h"

namespace platform {
namespace {

constexpr int kWaitMs = 5000;

using Codes = std::vector<int>;
using Chunks = std::vector<std::string>;

// Where the client's report differs between the systems, the codes it reports on each. Where
// Windows and Wine, which runs the Windows tests here, differ, the Winsock column holds both and
// either passes.
enum class Situation { kSendAfterARefusedConnect };
struct CodesOnEachSystem {
  Situation situation;
  Codes posix;
  Codes winsock;
};
const CodesOnEachSystem kCodesBySystem[] = {
    // Windows says not connected; Wine passes on Linux's broken pipe as a reset. The game
    // handles both codes alike.
    {Situation::kSendAfterARefusedConnect, {wsa::kNotConnected}, {wsa::kNotConnected, wsa::kConnReset}},
};

// Matches a code this system's column allows for `situation`.
testing::Matcher<int> ReportedHere(Situation situation) {
  for (const CodesOnEachSystem& row : kCodesBySystem) {
    if (row.situation != situation) continue;
#ifdef _WIN32
    return testing::AnyOfArray(row.winsock);
#else
    return testing::AnyOfArray(row.posix);
#endif
  }
  ADD_FAILURE() << "no codes for situation " << static_cast<int>(situation);
  return testing::A<int>();
}

// A client that writes down what its events carry.
struct RecordedClient {
  RecordedClient(std::u16string host, std::u16string port) {
    client.SetResolver(&resolver);
    client.remoteHost = std::move(host);
    client.remotePort = std::move(port);
    client.onConnect = [this] { ++connects; };
    client.onReceive = [this](const char* buf, std::int32_t len) {
      chunks.emplace_back(buf, static_cast<std::size_t>(len));
    };
    client.onError = [this](std::int32_t code) { errors.push_back(code); };
  }

  ScriptedResolver resolver;
  TcpClient client{nullptr};
  int connects = 0;
  Chunks chunks;
  Codes errors;
};

// A client aimed at a loopback server.
class TcpClientTest : public testing::Test {
 protected:
  // Connects, lets the server accept and waits until the client's connect has completed.
  void ConnectToServer() {
    client_.Connect();
    EXPECT_TRUE(server_.Accept());
    EXPECT_TRUE(WaitConnectDone(client_.Handle(), kWaitMs));
    errors_.clear();
  }

  void ClearEvents() {
    chunks_.clear();
    errors_.clear();
  }

  LoopbackServer server_;
  RecordedClient recorded_{u"127.0.0.1", server_.PortText()};
  TcpClient& client_ = recorded_.client;
  int& connects_ = recorded_.connects;
  Chunks& chunks_ = recorded_.chunks;
  Codes& errors_ = recorded_.errors;
};

TEST_F(TcpClientTest, ConnectStartsInTheBackgroundAndLinesThenFlowBothWays) {
  EXPECT_FALSE(client_.Connect());
  EXPECT_EQ(errors_, Codes{wsa::kWouldBlock});
  EXPECT_EQ(connects_, 0);
  EXPECT_TRUE(client_.Active());

  ASSERT_TRUE(server_.Accept());
  ASSERT_TRUE(WaitConnectDone(client_.Handle(), kWaitMs));
  EXPECT_TRUE(client_.ConnectionUp());
  EXPECT_EQ(client_.Sendln("hello"), 7);
  ASSERT_TRUE(WaitBytesWaiting(server_.PeerSocket(), 7, kWaitMs));
  EXPECT_EQ(server_.ReadAvailable(), "hello\r\n");

  ASSERT_TRUE(server_.Send("welcome\r\nnext"));
  ASSERT_TRUE(WaitBytesWaiting(client_.Handle(), 13, kWaitMs));
  errors_.clear();
  EXPECT_EQ(client_.Receiveln(), "welcome");
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(client_.Receiveln(), "next");
  EXPECT_EQ(chunks_, (Chunks{"welcome\r\n", "next"}));
  EXPECT_EQ(errors_, Codes{wsa::kWouldBlock}) << "the second pump drained the socket";
}

TEST_F(TcpClientTest, RepeatedConnectOnAnEstablishedSocketReportsIsConnected) {
  ConnectToServer();
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(client_.Connect());
  }
  EXPECT_EQ(errors_, (Codes{wsa::kIsConnected, wsa::kIsConnected}));
  EXPECT_EQ(connects_, 0);
}

TEST(TcpClientPendingConnect, PeeksWouldBlockAndARepeatedConnectReportsAlready) {
  // With a backlog of 0 and one connection queued, the listener lets no further handshake
  // complete, so the client's connect stays pending.
  LoopbackServer server(/*port=*/0, /*backlog=*/0);
  RecordedClient queued(u"127.0.0.1", server.PortText());
  queued.client.nonBlocking = false;
  ASSERT_TRUE(queued.client.Connect());

  RecordedClient recorded(u"127.0.0.1", server.PortText());
  recorded.client.Connect();
  recorded.client.Receiveln();
  EXPECT_EQ(recorded.client.Sendln("early"), -1);
  recorded.client.Connect();
  EXPECT_EQ(recorded.errors, (Codes{wsa::kWouldBlock, wsa::kWouldBlock, wsa::kWouldBlock, wsa::kAlready}));
  EXPECT_FALSE(recorded.client.ConnectionUp());
}

TEST(TcpClientImmediateConnect, ABlockingConnectSucceedsAtOnceAndFiresOnConnect) {
  LoopbackServer server;
  RecordedClient recorded(u"127.0.0.1", server.PortText());
  TcpClient& client = recorded.client;
  client.nonBlocking = false;
  const int& connects = recorded.connects;
  const Codes& errors = recorded.errors;

  EXPECT_TRUE(client.Connect());
  EXPECT_EQ(connects, 1);
  EXPECT_TRUE(client.Connect());  // connected: nothing more to do
  EXPECT_EQ(connects, 1);
  EXPECT_TRUE(errors.empty());

  ASSERT_TRUE(server.Accept());
  client.Close();
  EXPECT_FALSE(client.Active());
  EXPECT_TRUE(server.EndedInOrder()) << "the server sees an orderly end";
}

// One pump after each step: what the server sends, then what the pump hands on.
struct PumpStep {
  std::string serverSends;
  Chunks chunks;
  Codes errors;
  std::string returned;
};

struct PumpCase {
  const char* name;
  std::vector<PumpStep> steps;
};

const std::string k510(510, 'a');
const std::string k1200(1200, 'b');

TEST_F(TcpClientTest, APumpMovesOneLineInLookAheadWindowsOf511Bytes) {
  const PumpCase cases[] = {
      {"idle", {{"", {}, {wsa::kWouldBlock}, ""}}},
      {"two lines waiting move one per pump",
       {{"first\r\nsecond\r\n", {"first\r\n"}, {}, "first"},
        {"", {"second\r\n"}, {}, "second"},
        {"", {}, {wsa::kWouldBlock}, ""}}},
      {"a long line moves in pieces of 511",
       {{k1200 + "\r\n", {k1200.substr(0, 511), k1200.substr(511, 511), k1200.substr(1022) + "\r\n"}, {}, k1200}}},
      {"a line end split between windows, more waiting: two lines move",
       {{k510 + "\r\nnext\r\nlater\r\n", {k510 + "\r", "\nnext\r\n"}, {}, k510 + "\r\nnext"},
        {"", {"later\r\n"}, {}, "later"}}},
      {"a line end split between windows, nothing after the CR: the pump stops after it",
       {{k510 + "\r", {k510 + "\r"}, {wsa::kWouldBlock}, k510 + "\r"}, {"\nnext\r\n", {"\nnext\r\n"}, {}, "\nnext"}}},
      {"a zero byte hides the line ends after it in its window",
       {{std::string("ab\0cd\r\nef\r\n", 11),
         {std::string("ab\0cd\r\nef\r\n", 11)},
         {wsa::kWouldBlock},
         std::string("ab\0cd\r\nef\r\n", 11)}}},
      {"a lone CR or LF ends nothing", {{"a\rb\nc\r\n", {"a\rb\nc\r\n"}, {}, "a\rb\nc"}}},
      {"an empty line moves its two bytes", {{"\r\nx\r\n", {"\r\n"}, {}, ""}}},
      {"a partial line moves what has come",
       {{"par", {"par"}, {wsa::kWouldBlock}, "par"}, {"tial\r\n", {"tial\r\n"}, {}, "tial"}}},
  };
  for (const PumpCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer own_server;
    client_.Close();
    client_.remotePort = own_server.PortText();
    client_.Connect();
    ASSERT_TRUE(own_server.Accept());
    ASSERT_TRUE(WaitConnectDone(client_.Handle(), kWaitMs));
    std::size_t unread = 0;
    for (const PumpStep& step : c.steps) {
      ClearEvents();
      if (!step.serverSends.empty()) {
        ASSERT_TRUE(own_server.Send(step.serverSends));
      }
      unread += step.serverSends.size();
      if (unread > 0) {
        ASSERT_TRUE(WaitBytesWaiting(client_.Handle(), static_cast<int>(unread), kWaitMs));
      }
      EXPECT_EQ(client_.Receiveln(), step.returned);
      EXPECT_EQ(chunks_, step.chunks);
      EXPECT_EQ(errors_, step.errors);
      for (const std::string& chunk : chunks_) unread -= chunk.size();
    }
  }
}

// Many pumps in a row see the same windows as one pump at a time would, and leave in the socket
// exactly what they did not move.
TEST_F(TcpClientTest, PumpsInARowMoveWhatPumpsOneAtATimeWouldAndNoMore) {
  const std::string stream = "first\r\n" + k1200 + "\r\n" + k510 + "\r\nnext\r\n" + std::string("a\0b\r\n", 5) + "par";
  const Chunks one_at_a_time = {
      "first\r\n", k1200.substr(0, 511), k1200.substr(511, 511),       k1200.substr(1022) + "\r\n",
      k510 + "\r", "\nnext\r\n",         std::string("a\0b\r\npar", 8)};
  ConnectToServer();
  ASSERT_TRUE(server_.Send(stream));
  ASSERT_TRUE(WaitBytesWaiting(client_.Handle(), static_cast<int>(stream.size()), kWaitMs));

  EXPECT_EQ(client_.ReceiveWaitingLines("\r\n", 1 << 20), stream.size());
  EXPECT_EQ(chunks_, one_at_a_time);
  EXPECT_EQ(errors_, Codes{wsa::kWouldBlock}) << "the last pump found nothing waiting";
  EXPECT_EQ(BytesWaiting(client_.Handle()), 0u) << "every byte handed on was taken out of the socket";

  ClearEvents();
  ASSERT_TRUE(server_.Send("one\r\ntwo\r\n"));
  ASSERT_TRUE(WaitBytesWaiting(client_.Handle(), 10, kWaitMs));
  EXPECT_EQ(client_.ReceiveWaitingLines("\r\n", 1), 5u) << "a pump that reaches the budget is the last";
  EXPECT_EQ(chunks_, Chunks{"one\r\n"});
  EXPECT_EQ(BytesWaiting(client_.Handle()), 5u) << "the rest waits in the socket";
}

TEST_F(TcpClientTest, APumpMovesAtMost64KiBOfAnEndlessLine) {
  ConnectToServer();
  // The server sends as much as the connection takes without waiting.
  socket_calls::CallError error;
  ASSERT_TRUE(socket_calls::SetNonBlocking(server_.PeerSocket(), error));
  const std::string stream(200 * 1024, 'x');
  std::size_t sent = 0;
  for (std::ptrdiff_t n = 0; sent < stream.size(); sent += static_cast<std::size_t>(n)) {
    n = socket_calls::Send(server_.PeerSocket(), stream.data() + sent, stream.size() - sent, error);
    if (n <= 0) break;
  }
  ASSERT_GT(sent, TcpClient::kMaxPumpBytes);
  ASSERT_TRUE(WaitBytesWaiting(client_.Handle(), TcpClient::kMaxPumpBytes + 1, kWaitMs));

  EXPECT_EQ(client_.Receiveln().size(), TcpClient::kMaxPumpBytes);
  std::size_t moved = 0;
  for (const std::string& chunk : chunks_) moved += chunk.size();
  EXPECT_EQ(moved, TcpClient::kMaxPumpBytes);
  EXPECT_TRUE(errors_.empty()) << "the pump stopped at its bound, not for want of bytes";

  ClearEvents();
  EXPECT_FALSE(client_.Receiveln().empty()) << "the next pump goes on with the rest";
}

enum class Call { kPump, kSend };

int ReportedCode(TcpClient& client, Codes& errors, Call call) {
  errors.clear();
  if (call == Call::kPump) {
    client.Receiveln();
  } else {
    EXPECT_EQ(client.Sendln("ping"), -1);
  }
  return errors.size() == 1 ? errors.front() : -1;
}

TEST_F(TcpClientTest, AResetByTheServerIsReportedAsConnResetByEveryLaterCall) {
  // How the client saw the connection up before the reset, and which call meets the reset first.
  const struct {
    const char* name;
    std::string line;  // the line the client received; none: an idle pump, as every dispatch tick makes
    Call first;
  } cases[] = {
      {"idle, pump first", "", Call::kPump},
      {"idle, send first", "", Call::kSend},
      {"a line received, pump first", "bye", Call::kPump},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer own_server;
    client_.Close();
    client_.remotePort = own_server.PortText();
    client_.Connect();
    ASSERT_TRUE(own_server.Accept());
    ASSERT_TRUE(WaitConnectDone(client_.Handle(), kWaitMs));
    if (!c.line.empty()) {
      ASSERT_TRUE(own_server.Send(c.line + "\r\n"));
      ASSERT_TRUE(WaitBytesWaiting(client_.Handle(), static_cast<int>(c.line.size() + 2), kWaitMs));
    }
    EXPECT_EQ(client_.Receiveln(), c.line);

    own_server.Reset();
    ASSERT_TRUE(WaitReadable(client_.Handle(), kWaitMs));
    const Call second = c.first == Call::kPump ? Call::kSend : Call::kPump;
    EXPECT_EQ(ReportedCode(client_, errors_, c.first), wsa::kConnReset);
    EXPECT_EQ(ReportedCode(client_, errors_, second), wsa::kConnReset);
    EXPECT_EQ(ReportedCode(client_, errors_, c.first), wsa::kConnReset);
  }
}

// Nothing more can come once the server has ended its side, even while it still reads: the
// pump after the last line reports the connection lost.
TEST_F(TcpClientTest, AfterAnOrderlyCloseThePumpReportsAReset) {
  ConnectToServer();
  ASSERT_TRUE(server_.Send("bye\r\n"));
  server_.ShutdownSending();
  ASSERT_TRUE(WaitBytesWaiting(client_.Handle(), 5, kWaitMs));
  EXPECT_EQ(client_.Receiveln(), "bye");
  EXPECT_TRUE(errors_.empty()) << "the line before the end comes first";
  ClearEvents();
  EXPECT_EQ(client_.Receiveln(), "");
  EXPECT_TRUE(chunks_.empty());
  EXPECT_EQ(errors_, Codes{wsa::kConnReset});
}

TEST(TcpClientRefusedConnect, EveryLaterCallReportsNotConnected) {
  for (const Call first : {Call::kPump, Call::kSend}) {
    SCOPED_TRACE(first == Call::kPump ? "pump first" : "send first");
    LoopbackServer refusing;
    refusing.StopListening();
    RecordedClient recorded(u"127.0.0.1", refusing.PortText());
    TcpClient& client = recorded.client;
    Codes& errors = recorded.errors;
    client.Connect();
    EXPECT_EQ(errors, Codes{wsa::kWouldBlock});
    ASSERT_TRUE(WaitConnectDone(client.Handle(), kWaitMs));

    const auto expected_from = [](Call call) {
      return call == Call::kPump ? testing::Matcher<int>(wsa::kNotConnected)
                                 : ReportedHere(Situation::kSendAfterARefusedConnect);
    };
    const Call second = first == Call::kPump ? Call::kSend : Call::kPump;
    EXPECT_THAT(ReportedCode(client, errors, first), expected_from(first));
    EXPECT_THAT(ReportedCode(client, errors, second), expected_from(second));
    EXPECT_THAT(ReportedCode(client, errors, first), expected_from(first));
  }
}

TEST(TcpClientUnusableAddress, TheConnectFailsAtOnceAndThePumpFindsNoConnection) {
  const char16_t* const hosts[] = {u"nonexistent.invalid", u"1.2.3.4.5", u"300.1.1.1"};
  for (const char16_t* host : hosts) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(host)));
    RecordedClient recorded(host, u"8080");
    TcpClient& client = recorded.client;
    Codes& errors = recorded.errors;

    EXPECT_FALSE(client.Connect());
    // A name's look-up that finds nothing is answered later; the connect follows it.
    if (!recorded.resolver.asked.empty()) {
      EXPECT_TRUE(recorded.resolver.AnswerNext({}));
    }
    EXPECT_EQ(errors, Codes{10051}) << "255.255.255.255: network unreachable";
    EXPECT_EQ(recorded.connects, 0);
    // Not connected, on both systems: the attempt counts as lost and the game tries again.
    EXPECT_EQ(ReportedCode(client, errors, Call::kPump), wsa::kNotConnected);
  }
}

// A call made while the host name's look-up is under way, and the codes it reports.
struct CallWhileLookingUp {
  const char* name;
  std::function<void(TcpClient&)> call;
  Codes reported;
};

TEST(TcpClientLookUp, UntilTheAnswerTheSocketAnswersAsAPendingConnectAndTheConnectFollowsTheAnswer) {
  const CallWhileLookingUp calls[] = {
      {"pump", [](TcpClient& client) { EXPECT_EQ(client.Receiveln(), ""); }, {wsa::kWouldBlock}},
      {"send", [](TcpClient& client) { EXPECT_EQ(client.Sendln("early"), -1); }, {wsa::kWouldBlock}},
      {"connect again", [](TcpClient& client) { EXPECT_FALSE(client.Connect()); }, {wsa::kAlready}},
      {"activate again", [](TcpClient& client) { client.SetActive(true); }, {}},
  };
  LoopbackServer server;
  RecordedClient recorded(u"game.example", server.PortText());
  TcpClient& client = recorded.client;
  EXPECT_FALSE(client.Connect());
  EXPECT_TRUE(recorded.errors.empty()) << "no connect yet, so no code";
  EXPECT_TRUE(client.Active());
  for (const CallWhileLookingUp& c : calls) {
    SCOPED_TRACE(c.name);
    recorded.errors.clear();
    c.call(client);
    EXPECT_EQ(recorded.errors, c.reported);
    EXPECT_TRUE(client.Active());
    EXPECT_FALSE(client.ConnectionUp());
  }
  EXPECT_EQ(recorded.resolver.asked, std::vector<std::string>{"game.example"}) << "one look-up for the socket";
  EXPECT_FALSE(server.Accept(/*timeout_ms=*/0)) << "no connect yet";

  recorded.errors.clear();
  ASSERT_TRUE(recorded.resolver.AnswerNext({LoopbackAddress()}));
  EXPECT_EQ(recorded.errors, Codes{wsa::kWouldBlock}) << "the connect, started in the background";
  ASSERT_TRUE(server.Accept());
  ASSERT_TRUE(WaitConnectDone(client.Handle(), kWaitMs));
  EXPECT_TRUE(client.ConnectionUp());
  EXPECT_EQ(client.Sendln("hello"), 7);
  ASSERT_TRUE(WaitBytesWaiting(server.PeerSocket(), 7, kWaitMs));
  EXPECT_EQ(server.ReadAvailable(), "hello\r\n");

  // Another connect on the socket takes the address found for it.
  recorded.errors.clear();
  EXPECT_FALSE(client.Connect());
  EXPECT_EQ(recorded.errors, Codes{wsa::kIsConnected});
  EXPECT_EQ(recorded.resolver.asked.size(), 1u);
}

TEST(TcpClientLookUp, CloseAbandonsTheLookUpAndTheNextOpenLooksTheNameUpAgain) {
  LoopbackServer server;
  RecordedClient recorded(u"game.example", server.PortText());
  recorded.client.Connect();
  recorded.client.Close();
  ASSERT_TRUE(recorded.resolver.AnswerNext({LoopbackAddress()}));
  EXPECT_TRUE(recorded.errors.empty()) << "the abandoned answer touches nothing";
  EXPECT_FALSE(recorded.client.Active());
  EXPECT_FALSE(server.Accept(/*timeout_ms=*/0)) << "no connect";

  recorded.client.Connect();
  EXPECT_EQ(recorded.resolver.asked.size(), 2u);
  ASSERT_TRUE(recorded.resolver.AnswerNext({LoopbackAddress()}));
  EXPECT_EQ(recorded.errors, Codes{wsa::kWouldBlock});
  EXPECT_TRUE(server.Accept());
}

// --- IPv6, and a name with several addresses, on real sockets ------------------------------------

// Pumps, as the dispatch ticks do, until `server` accepts the client's connection and the
// client has seen it up. Each step waits on a socket for up to a millisecond.
bool PumpUntilConnected(TcpClient& client, LoopbackServer& server) {
  for (int step = 0; step < kWaitMs && !server.Connected(); ++step) {
    client.Receiveln();
    server.Accept(1);
  }
  for (int step = 0; step < kWaitMs && server.Connected() && !client.ConnectionUp(); ++step) {
    client.Receiveln();
    WaitReadable(server.PeerSocket(), 1);
  }
  return client.ConnectionUp();
}

// A line each way over the connection.
void ExpectLinesFlow(RecordedClient& recorded, LoopbackServer& server) {
  EXPECT_EQ(recorded.client.Sendln("hello"), 7);
  std::string line;
  ASSERT_TRUE(server.ReadLine(line));
  EXPECT_EQ(line, "hello");
  ASSERT_TRUE(server.Send("welcome\r\n"));
  ASSERT_TRUE(WaitBytesWaiting(recorded.client.Handle(), 9, kWaitMs));
  EXPECT_EQ(recorded.client.Receiveln(), "welcome");
}

TEST(TcpClientIpv6, AServerOnIpv6LoopbackAloneIsReachedByItsAddressWithOrWithoutBrackets) {
  for (const char16_t* host : {u"::1", u"[::1]"}) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(host)));
    LoopbackServer server(0, 8, AddressFamily::kIpv6);
    RecordedClient recorded(host, server.PortText());
    recorded.client.Connect();
    EXPECT_EQ(recorded.errors, Codes{wsa::kWouldBlock});
    ASSERT_TRUE(PumpUntilConnected(recorded.client, server));
    EXPECT_EQ(recorded.client.ConnectedTo(), (Endpoint{Ipv6LoopbackAddress(), server.Port()}));
    ExpectLinesFlow(recorded, server);
    EXPECT_TRUE(recorded.resolver.asked.empty());
  }
}

TEST(TcpClientAddresses, ANameWhoseFirstAddressRefusesIsReachedOnTheNext) {
  // Both orders: 127.0.0.1 refuses and ::1 has the server, and the other way round.
  for (const AddressFamily serving : {AddressFamily::kIpv6, AddressFamily::kIpv4}) {
    const bool on_v6 = serving == AddressFamily::kIpv6;
    SCOPED_TRACE(on_v6 ? "served on ::1" : "served on 127.0.0.1");
    LoopbackServer server(0, 8, serving);
    // The same port of the other loopback, held without listening: connects there are refused.
    LoopbackServer refusing(server.Port(), 8, on_v6 ? AddressFamily::kIpv4 : AddressFamily::kIpv6);
    refusing.StopListening();
    RecordedClient recorded(u"game.example", server.PortText());
    recorded.client.Connect();
    const IpAddress served = on_v6 ? Ipv6LoopbackAddress() : LoopbackAddress();
    const IpAddress refused = on_v6 ? LoopbackAddress() : Ipv6LoopbackAddress();
    ASSERT_TRUE(recorded.resolver.AnswerNext({refused, served}));
    ASSERT_TRUE(PumpUntilConnected(recorded.client, server));
    EXPECT_EQ(recorded.client.ConnectedTo(), (Endpoint{served, server.Port()}));
    EXPECT_THAT(recorded.errors, testing::Each(wsa::kWouldBlock));
    ExpectLinesFlow(recorded, server);
  }
}

TEST(TcpClientAddresses, AFirstAddressThatNeverAnswersHasTheNextTriedAfter250MsOnTheLoopsClock) {
  LoopbackServer server(0, 8, AddressFamily::kIpv6);
  // 127.0.0.1 on the same port lets no handshake complete: a listener with a backlog of 0 and one
  // connection queued, so a connect there stays under way.
  LoopbackServer silent(server.Port(), /*backlog=*/0);
  RecordedClient queued(u"127.0.0.1", silent.PortText());
  queued.client.nonBlocking = false;
  ASSERT_TRUE(queued.client.Connect());

  VirtualClock clock;
  EventLoop loop(clock);
  TcpClient client(nullptr, &loop);
  ScriptedResolver resolver;
  Codes errors;
  client.SetResolver(&resolver);
  client.remoteHost = u"game.example";
  client.remotePort = server.PortText();
  client.onError = [&errors](std::int32_t code) { errors.push_back(code); };
  client.Connect();
  ASSERT_TRUE(resolver.AnswerNext({LoopbackAddress(), Ipv6LoopbackAddress()}));
  loop.RunUntil(clock, clock.Now() + 240'000);
  client.Receiveln();
  EXPECT_FALSE(server.Accept(/*timeout_ms=*/100)) << "no attempt on ::1 before 250 ms";

  loop.RunUntil(clock, clock.Now() + 10'000);
  ASSERT_TRUE(server.Accept());
  for (int step = 0; step < kWaitMs && !client.ConnectionUp(); ++step) {
    client.Receiveln();
    WaitReadable(server.PeerSocket(), 1);
  }
  EXPECT_EQ(client.ConnectedTo(), (Endpoint{Ipv6LoopbackAddress(), server.Port()}));
  EXPECT_THAT(errors, testing::Each(wsa::kWouldBlock)) << "the game saw a connect under way, then an idle one";
  EXPECT_EQ(client.Sendln("hello"), 7);
  std::string line;
  ASSERT_TRUE(server.ReadLine(line));
  EXPECT_EQ(line, "hello");
}

TEST(TcpClientLookUp, AnAnswerThatComesAfterTheClientIsGoneTouchesNothing) {
  ScriptedResolver resolver;  // outlives the client, as a worker thread may
  auto client = std::make_unique<TcpClient>(nullptr);
  client->SetResolver(&resolver);
  client->remoteHost = u"game.example";
  client->remotePort = u"8080";
  client->Connect();
  client.reset();
  EXPECT_TRUE(resolver.AnswerNext({LoopbackAddress()}));
}

TEST_F(TcpClientTest, AnErrorHandlerThatClosesOnResetLeavesAClosedClient) {
  ConnectToServer();
  client_.Receiveln();
  client_.onError = [&](std::int32_t code) {
    errors_.push_back(code);
    if (code == wsa::kConnReset || code == wsa::kNotConnected) client_.Close();
  };
  server_.Reset();
  ASSERT_TRUE(WaitReadable(client_.Handle(), kWaitMs));
  errors_.clear();

  client_.Receiveln();
  EXPECT_FALSE(client_.Active());
  EXPECT_EQ(client_.Sendln("ping"), -1);
  client_.Receiveln();
  EXPECT_EQ(errors_, (Codes{wsa::kConnReset, wsa::kNotSocket, wsa::kNotSocket}));
}

TEST_F(TcpClientTest, ActiveOpensWhenClosedAndClosesWhenCleared) {
  client_.SetActive(true);
  EXPECT_TRUE(client_.Active());
  client_.SetActive(true);  // already open: no second connect
  EXPECT_EQ(errors_, Codes{wsa::kWouldBlock});
  client_.SetActive(false);
  EXPECT_FALSE(client_.Active());
}

TEST_F(TcpClientTest, LoadingOpensOnlyWhenTheStoredActiveIsSet) {
  client_.Loaded();
  EXPECT_FALSE(client_.Active());
  client_.SetStoredActive(true);
  client_.Loaded();
  EXPECT_TRUE(client_.Active());
  EXPECT_EQ(errors_, Codes{wsa::kWouldBlock});
}

TEST_F(TcpClientTest, DestroyingTheClientClosesItsSocket) {
  auto owned = std::make_unique<TcpClient>(nullptr);
  owned->remoteHost = u"127.0.0.1";
  owned->remotePort = server_.PortText();
  owned->Connect();
  ASSERT_TRUE(server_.Accept());
  ASSERT_TRUE(WaitConnectDone(owned->Handle(), kWaitMs));
  owned.reset();
  EXPECT_TRUE(server_.EndedInOrder());
}

#ifdef _WIN32

// --- Windows alone: Winsock is started by the first socket call and stays up -------------------

TEST(TcpClientOnWinsock, AClosedClientAnswersNotSocketAndWinsockStaysUp) {
  {
    LoopbackServer server;
    RecordedClient recorded(u"127.0.0.1", server.PortText());
    recorded.client.Connect();
    recorded.client.Close();
    EXPECT_FALSE(recorded.client.Active());
    EXPECT_EQ(ReportedCode(recorded.client, recorded.errors, Call::kSend), wsa::kNotSocket);
    EXPECT_EQ(ReportedCode(recorded.client, recorded.errors, Call::kPump), wsa::kNotSocket);
  }
  // Every client and server socket is gone; Winsock is still started for the rest of the process.
  socket_calls::CallError error;
  const socket_calls::Socket raw = socket_calls::OpenStream(AddressFamily::kIpv4, error);
  EXPECT_NE(raw, socket_calls::kNoSocket) << "code " << error.code;
  socket_calls::Release(raw);
  EXPECT_EQ(PortNumber("http"), 80);
  EXPECT_THAT(socket_calls::LookUpHost("localhost"), testing::Contains(LoopbackAddress()));
}

#else

// --- POSIX alone: a closed socket's number is handed out again at once --------------------------

// Someone else's pair of descriptors, made while the client still holds its socket, that takes
// the client's number once the client has given it up, as the system would hand it out next.
class SomeoneElse {
 public:
  SomeoneElse() {
    int pair[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    held_ = pair[0];
    other_end_ = pair[1];
  }
  ~SomeoneElse() {
    close(held_);
    close(other_end_);
  }
  SomeoneElse(const SomeoneElse&) = delete;
  SomeoneElse& operator=(const SomeoneElse&) = delete;

  void TakeNumber(int number) {
    EXPECT_EQ(dup2(held_, number), number);
    close(held_);
    held_ = number;
  }
  // Sends through the pair, so that `bytes` wait on the taken number.
  void Send(const std::string& bytes) const {
    EXPECT_EQ(send(other_end_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  // What waits on the taken number, and what came out of it at the other end.
  std::string WaitingOnTheNumber() const { return Waiting(held_); }
  std::string WaitingAtTheOtherEnd() const { return Waiting(other_end_); }

 private:
  static std::string Waiting(int fd) {
    char bytes[16];
    const ssize_t got = recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
    return std::string(bytes, got > 0 ? static_cast<std::size_t>(got) : 0);
  }

  int held_ = -1;
  int other_end_ = -1;
};

TEST_F(TcpClientTest, AClosedClientAnswersNotSocketWithoutTouchingItsOldDescriptor) {
  ConnectToServer();
  SomeoneElse someone_else;
  const int old_number = static_cast<int>(client_.Handle());
  client_.Close();
  EXPECT_FALSE(client_.Active());

  // Someone else now holds the number the client had, with a byte waiting to be read.
  someone_else.TakeNumber(old_number);
  someone_else.Send("z");

  EXPECT_EQ(ReportedCode(client_, errors_, Call::kSend), wsa::kNotSocket);
  EXPECT_EQ(ReportedCode(client_, errors_, Call::kPump), wsa::kNotSocket);
  EXPECT_EQ(someone_else.WaitingAtTheOtherEnd(), "") << "nothing was sent on the reused number";
  EXPECT_EQ(someone_else.WaitingOnTheNumber(), "z") << "nothing was taken from it";
}

TEST_F(TcpClientTest, AReceiveHandlerThatClosesTheClientEndsThePumpWithNotSocket) {
  ConnectToServer();
  SomeoneElse someone_else;
  client_.onReceive = [&](const char* buf, std::int32_t len) {
    chunks_.emplace_back(buf, static_cast<std::size_t>(len));
    const int old_number = static_cast<int>(client_.Handle());
    client_.Close();
    // The number is taken again at once, with bytes waiting.
    someone_else.TakeNumber(old_number);
    someone_else.Send("stale\r\n");
  };
  ASSERT_TRUE(server_.Send("no line end yet"));
  ASSERT_TRUE(WaitBytesWaiting(client_.Handle(), 15, kWaitMs));

  EXPECT_EQ(client_.Receiveln(), "no line end yet");
  EXPECT_EQ(chunks_, Chunks{"no line end yet"});
  EXPECT_EQ(errors_, Codes{wsa::kNotSocket});
  EXPECT_EQ(someone_else.WaitingOnTheNumber(), "stale\r\n");
}

#endif

}  // namespace
}  // namespace platform
