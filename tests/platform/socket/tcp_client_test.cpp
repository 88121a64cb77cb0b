// The socket client on loopback, with real sockets on ephemeral ports.
//
// What Linux does underneath, and the Winsock code the client reports for it:
//   connect on a non-blocking socket           EINPROGRESS                    -> 10035
//   peek while that connect is pending         EAGAIN                         -> 10035
//   connect again while pending                EALREADY                       -> 10037
//   connect again once completed               0 the first time, then EISCONN -> 10056
//   peek or send after a refused connect       ECONNREFUSED or ENOTCONN once,
//                                              then 0 (peek) or EPIPE (send)  -> 10057
//   peek or send after the peer reset a        ECONNRESET or ENOTCONN once,
//   connection the client has seen up          then 0 (peek) or EPIPE (send)  -> 10054
//   peek after the peer's orderly close        0, peer address still there    -> no event
//   connect to 255.255.255.255 (no address)    ENETUNREACH                    -> 10051
// and while a host name is still being looked up, before any connect (nothing asked of Linux):
//   peek or send                                                              -> 10035
//   connect again                                                             -> 10037
// Waiting for bytes is waiting on the descriptor, never on a clock.
#include "platform/socket/tcp_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/socket/address.h"
#include "tests/support/scripted_resolver.h"

namespace platform {
namespace {

constexpr int kWaitMs = 5000;

// Until `fd` has at least `bytes` bytes to read, or an end or error to report.
bool WaitReadable(int fd, int bytes = 1) {
  setsockopt(fd, SOL_SOCKET, SO_RCVLOWAT, &bytes, sizeof bytes);
  pollfd event{fd, POLLIN, 0};
  const bool ready = poll(&event, 1, kWaitMs) == 1;
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_RCVLOWAT, &one, sizeof one);
  return ready;
}

// Until a connect on `fd` has completed or failed.
bool WaitConnectDone(int fd) {
  pollfd event{fd, POLLOUT, 0};
  return poll(&event, 1, kWaitMs) == 1;
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

std::u16string PortText(std::uint16_t port) {
  const std::string digits = std::to_string(port);
  return std::u16string(digits.begin(), digits.end());
}

// A plain POSIX server on 127.0.0.1, one port per test.
class LoopbackServer {
 public:
  explicit LoopbackServer(int backlog = 4, bool listening = true)
      : socket_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ADD_FAILURE() << "bind: " << errno;
    }
    socklen_t size = sizeof address;
    getsockname(socket_.get(), reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    if (listening) listen(socket_.get(), backlog);
  }

  std::u16string Port() const { return PortText(port_); }
  sockaddr_in Address() const {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port_);
    return address;
  }

  // The server's end of the next connection.
  int Accept() {
    if (!WaitReadable(socket_.get())) return -1;
    peers_.emplace_back(accept(socket_.get(), nullptr, nullptr));
    return peers_.back().get();
  }
  // Whether a connection waits to be accepted, without waiting for one.
  bool ConnectionWaiting() {
    pollfd event{socket_.get(), POLLIN, 0};
    return poll(&event, 1, 0) == 1;
  }

  // Closes the server's end of a connection with a reset instead of an orderly end.
  void Reset(int peer) {
    const linger abort_on_close{1, 0};
    setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort_on_close, sizeof abort_on_close);
    std::erase_if(peers_, [peer](const Descriptor& d) { return d.get() == peer; });
  }

 private:
  Descriptor socket_;
  std::uint16_t port_ = 0;
  std::vector<Descriptor> peers_;
};

void SendAll(int fd, const std::string& bytes) {
  ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

std::string ReadAvailable(int fd, std::size_t count) {
  std::string bytes(count, '\0');
  const ssize_t got = recv(fd, bytes.data(), count, MSG_DONTWAIT);
  bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return bytes;
}

using Codes = std::vector<int>;
using Chunks = std::vector<std::string>;

// A client that writes down what its events carry.
struct RecordedClient {
  RecordedClient(std::u16string host, std::u16string port) {
    client.SetResolver(&resolver);
    client.remoteHost = std::move(host);
    client.remotePort = std::move(port);
    client.onConnect = [this] { ++connects; };
    client.onReceive = [this](const char* buf, std::int32_t& len) {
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
  int ConnectedPeer() {
    client.Connect();
    const int peer = server.Accept();
    EXPECT_GE(peer, 0);
    EXPECT_TRUE(WaitConnectDone(client.Handle()));
    errors.clear();
    return peer;
  }

  void ClearEvents() {
    chunks.clear();
    errors.clear();
  }

  LoopbackServer server;
  RecordedClient recorded{u"127.0.0.1", server.Port()};
  TcpClient& client = recorded.client;
  int& connects = recorded.connects;
  Chunks& chunks = recorded.chunks;
  Codes& errors = recorded.errors;
};

TEST_F(TcpClientTest, ConnectStartsInTheBackgroundAndLinesThenFlowBothWays) {
  EXPECT_FALSE(client.Connect());
  EXPECT_EQ(errors, Codes{wsa::kWouldBlock});
  EXPECT_EQ(connects, 0);
  EXPECT_TRUE(client.Active());

  const int peer = server.Accept();
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(WaitConnectDone(client.Handle()));
  EXPECT_EQ(client.Sendln("hello"), 7);
  ASSERT_TRUE(WaitReadable(peer, 7));
  EXPECT_EQ(ReadAvailable(peer, 100), "hello\r\n");

  SendAll(peer, "welcome\r\n");
  ASSERT_TRUE(WaitReadable(client.Handle(), 9));
  EXPECT_EQ(client.Receiveln(), "welcome");
  EXPECT_EQ(chunks, Chunks{"welcome\r\n"});
  EXPECT_EQ(errors, Codes{wsa::kWouldBlock});
}

TEST_F(TcpClientTest, RepeatedConnectOnAnEstablishedSocketReportsIsConnected) {
  ConnectedPeer();
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(client.Connect());
  }
  EXPECT_EQ(errors, (Codes{wsa::kIsConnected, wsa::kIsConnected}));
  EXPECT_EQ(connects, 0);
}

TEST(TcpClientPendingConnect, PeeksWouldBlockAndARepeatedConnectReportsAlready) {
  // With a backlog of 0 and one connection queued, the listener drops further handshakes, so
  // the client's connect stays pending.
  LoopbackServer server(/*backlog=*/0);
  const Descriptor filler(socket(AF_INET, SOCK_STREAM, 0));
  const sockaddr_in address = server.Address();
  ASSERT_EQ(connect(filler.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  RecordedClient recorded(u"127.0.0.1", server.Port());
  recorded.client.Connect();
  recorded.client.Receiveln();
  recorded.client.Connect();
  EXPECT_EQ(recorded.errors, (Codes{wsa::kWouldBlock, wsa::kWouldBlock, wsa::kAlready}));
}

TEST(TcpClientImmediateConnect, ABlockingConnectSucceedsAtOnceAndFiresOnConnect) {
  LoopbackServer server;
  RecordedClient recorded(u"127.0.0.1", server.Port());
  TcpClient& client = recorded.client;
  client.nonBlocking = false;
  const int& connects = recorded.connects;
  const Codes& errors = recorded.errors;

  EXPECT_TRUE(client.Connect());
  EXPECT_EQ(connects, 1);
  EXPECT_TRUE(client.Connect());  // connected: nothing more to do
  EXPECT_EQ(connects, 1);
  EXPECT_TRUE(errors.empty());

  const int peer = server.Accept();
  client.Close();
  EXPECT_FALSE(client.Active());
  ASSERT_TRUE(WaitReadable(peer));
  EXPECT_EQ(recv(peer, nullptr, 0, 0), 0) << "the server sees an orderly end";
}

// One pump after each step: what the server sends, then what the pump hands on.
struct PumpStep {
  std::string server_sends;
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
       {{k1200 + "\r\n",
         {k1200.substr(0, 511), k1200.substr(511, 511), k1200.substr(1022) + "\r\n"},
         {},
         k1200}}},
      {"a line end split between windows, more waiting: two lines move",
       {{k510 + "\r\nnext\r\nlater\r\n", {k510 + "\r", "\nnext\r\n"}, {}, k510 + "\r\nnext"},
        {"", {"later\r\n"}, {}, "later"}}},
      {"a line end split between windows, nothing after the CR: the pump stops after it",
       {{k510 + "\r", {k510 + "\r"}, {wsa::kWouldBlock}, k510 + "\r"},
        {"\nnext\r\n", {"\nnext\r\n"}, {}, "\nnext"}}},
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
    client.Close();
    client.remotePort = own_server.Port();
    client.Connect();
    const int peer = own_server.Accept();
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(WaitConnectDone(client.Handle()));
    std::size_t unread = 0;
    for (const PumpStep& step : c.steps) {
      ClearEvents();
      if (!step.server_sends.empty()) SendAll(peer, step.server_sends);
      unread += step.server_sends.size();
      if (unread > 0) {
        ASSERT_TRUE(WaitReadable(client.Handle(), static_cast<int>(unread)));
      }
      EXPECT_EQ(client.Receiveln(), step.returned);
      EXPECT_EQ(chunks, step.chunks);
      EXPECT_EQ(errors, step.errors);
      for (const std::string& chunk : chunks) unread -= chunk.size();
    }
  }
}

// Many pumps in a row see the same windows as one pump at a time would, and leave in the socket
// exactly what they did not move.
TEST_F(TcpClientTest, PumpsInARowMoveWhatPumpsOneAtATimeWouldAndNoMore) {
  const std::string stream = "first\r\n" + k1200 + "\r\n" + k510 + "\r\nnext\r\n" + std::string("a\0b\r\n", 5) + "par";
  const Chunks one_at_a_time = {"first\r\n", k1200.substr(0, 511), k1200.substr(511, 511), k1200.substr(1022) + "\r\n",
                                k510 + "\r", "\nnext\r\n", std::string("a\0b\r\npar", 8)};
  const int peer = ConnectedPeer();
  SendAll(peer, stream);
  ASSERT_TRUE(WaitReadable(client.Handle(), static_cast<int>(stream.size())));

  EXPECT_EQ(client.ReceiveWaitingLines("\r\n", 1 << 20), stream.size());
  EXPECT_EQ(chunks, one_at_a_time);
  EXPECT_EQ(errors, Codes{wsa::kWouldBlock}) << "the last pump found nothing waiting";
  int left = -1;
  ioctl(client.Handle(), FIONREAD, &left);
  EXPECT_EQ(left, 0) << "every byte handed on was taken out of the socket";

  ClearEvents();
  SendAll(peer, "one\r\ntwo\r\n");
  ASSERT_TRUE(WaitReadable(client.Handle(), 10));
  EXPECT_EQ(client.ReceiveWaitingLines("\r\n", 1), 5u) << "a pump that reaches the budget is the last";
  EXPECT_EQ(chunks, Chunks{"one\r\n"});
  ioctl(client.Handle(), FIONREAD, &left);
  EXPECT_EQ(left, 5) << "the rest waits in the socket";
}

TEST_F(TcpClientTest, APumpMovesAtMost64KiBOfAnEndlessLine) {
  const int peer = ConnectedPeer();
  fcntl(peer, F_SETFL, O_NONBLOCK);
  const std::string stream(200 * 1024, 'x');
  std::size_t sent = 0;
  for (ssize_t n; sent < stream.size() &&
                  (n = send(peer, stream.data() + sent, stream.size() - sent, MSG_NOSIGNAL)) > 0;) {
    sent += static_cast<std::size_t>(n);
  }
  ASSERT_GT(sent, TcpClient::kMaxPumpBytes);
  ASSERT_TRUE(WaitReadable(client.Handle(), TcpClient::kMaxPumpBytes + 1));

  EXPECT_EQ(client.Receiveln().size(), TcpClient::kMaxPumpBytes);
  std::size_t moved = 0;
  for (const std::string& chunk : chunks) moved += chunk.size();
  EXPECT_EQ(moved, TcpClient::kMaxPumpBytes);
  EXPECT_TRUE(errors.empty()) << "the pump stopped at its bound, not for want of bytes";

  ClearEvents();
  EXPECT_FALSE(client.Receiveln().empty()) << "the next pump goes on with the rest";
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
  for (const Call first : {Call::kPump, Call::kSend}) {
    SCOPED_TRACE(first == Call::kPump ? "pump first" : "send first");
    LoopbackServer own_server;
    client.Close();
    client.remotePort = own_server.Port();
    client.Connect();
    const int peer = own_server.Accept();
    ASSERT_TRUE(WaitConnectDone(client.Handle()));
    client.Receiveln();  // an idle pump, as every dispatch tick makes

    own_server.Reset(peer);
    ASSERT_TRUE(WaitReadable(client.Handle()));
    const Call second = first == Call::kPump ? Call::kSend : Call::kPump;
    EXPECT_EQ(ReportedCode(client, errors, first), wsa::kConnReset);
    EXPECT_EQ(ReportedCode(client, errors, second), wsa::kConnReset);
    EXPECT_EQ(ReportedCode(client, errors, first), wsa::kConnReset);
  }
}

// Nothing more can come once the server has ended its side, even while it still reads: the
// pump after the last line reports the connection lost.
TEST_F(TcpClientTest, AfterAnOrderlyCloseThePumpReportsAReset) {
  const int peer = ConnectedPeer();
  SendAll(peer, "bye\r\n");
  shutdown(peer, SHUT_WR);
  ASSERT_TRUE(WaitReadable(client.Handle(), 5));
  EXPECT_EQ(client.Receiveln(), "bye");
  EXPECT_TRUE(errors.empty()) << "the line before the end comes first";
  ClearEvents();
  EXPECT_EQ(client.Receiveln(), "");
  EXPECT_TRUE(chunks.empty());
  EXPECT_EQ(errors, Codes{wsa::kConnReset});
}

TEST(TcpClientRefusedConnect, EveryLaterCallReportsNotConnected) {
  for (const Call first : {Call::kPump, Call::kSend}) {
    SCOPED_TRACE(first == Call::kPump ? "pump first" : "send first");
    const LoopbackServer bound_only(/*backlog=*/0, /*listening=*/false);
    RecordedClient recorded(u"127.0.0.1", bound_only.Port());
    TcpClient& client = recorded.client;
    Codes& errors = recorded.errors;
    client.Connect();
    EXPECT_EQ(errors, Codes{wsa::kWouldBlock});
    ASSERT_TRUE(WaitConnectDone(client.Handle()));

    const Call second = first == Call::kPump ? Call::kSend : Call::kPump;
    EXPECT_EQ(ReportedCode(client, errors, first), wsa::kNotConnected);
    EXPECT_EQ(ReportedCode(client, errors, second), wsa::kNotConnected);
    EXPECT_EQ(ReportedCode(client, errors, first), wsa::kNotConnected);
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
      EXPECT_TRUE(recorded.resolver.AnswerNext(std::nullopt));
    }
    EXPECT_EQ(errors, Codes{10051}) << "255.255.255.255: network unreachable";
    EXPECT_EQ(recorded.connects, 0);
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
  RecordedClient recorded(u"game.example", server.Port());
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
  EXPECT_FALSE(server.ConnectionWaiting());

  recorded.errors.clear();
  ASSERT_TRUE(recorded.resolver.AnswerNext(LoopbackAddress()));
  EXPECT_EQ(recorded.errors, Codes{wsa::kWouldBlock}) << "the connect, started in the background";
  const int peer = server.Accept();
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(WaitConnectDone(client.Handle()));
  EXPECT_EQ(client.Sendln("hello"), 7);
  ASSERT_TRUE(WaitReadable(peer, 7));
  EXPECT_EQ(ReadAvailable(peer, 100), "hello\r\n");

  // Another connect on the socket takes the address found for it.
  recorded.errors.clear();
  EXPECT_FALSE(client.Connect());
  EXPECT_EQ(recorded.errors, Codes{wsa::kIsConnected});
  EXPECT_EQ(recorded.resolver.asked.size(), 1u);
}

TEST(TcpClientLookUp, CloseAbandonsTheLookUpAndTheNextOpenLooksTheNameUpAgain) {
  LoopbackServer server;
  RecordedClient recorded(u"game.example", server.Port());
  recorded.client.Connect();
  recorded.client.Close();
  ASSERT_TRUE(recorded.resolver.AnswerNext(LoopbackAddress()));
  EXPECT_TRUE(recorded.errors.empty()) << "the abandoned answer touches nothing";
  EXPECT_FALSE(recorded.client.Active());
  EXPECT_FALSE(server.ConnectionWaiting());

  recorded.client.Connect();
  EXPECT_EQ(recorded.resolver.asked.size(), 2u);
  ASSERT_TRUE(recorded.resolver.AnswerNext(LoopbackAddress()));
  EXPECT_EQ(recorded.errors, Codes{wsa::kWouldBlock});
  EXPECT_GE(server.Accept(), 0);
}

TEST(TcpClientLookUp, AnAnswerThatComesAfterTheClientIsGoneTouchesNothing) {
  ScriptedResolver resolver;  // outlives the client, as a worker thread may
  auto client = std::make_unique<TcpClient>(nullptr);
  client->SetResolver(&resolver);
  client->remoteHost = u"game.example";
  client->remotePort = u"8080";
  client->Connect();
  client.reset();
  EXPECT_TRUE(resolver.AnswerNext(LoopbackAddress()));
}

TEST_F(TcpClientTest, AClosedClientAnswersNotSocketWithoutTouchingItsOldDescriptor) {
  ConnectedPeer();
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const int old_number = client.Handle();
  client.Close();
  EXPECT_FALSE(client.Active());

  // Someone else now holds the number the client had, with a byte waiting to be read.
  ASSERT_EQ(dup2(pair[0], old_number), old_number);
  close(pair[0]);
  const Descriptor reused(old_number), other_end(pair[1]);
  SendAll(other_end.get(), "z");

  EXPECT_EQ(ReportedCode(client, errors, Call::kSend), wsa::kNotSocket);
  EXPECT_EQ(ReportedCode(client, errors, Call::kPump), wsa::kNotSocket);
  EXPECT_EQ(ReadAvailable(other_end.get(), 10), "") << "nothing was sent on the reused number";
  EXPECT_EQ(ReadAvailable(reused.get(), 10), "z") << "nothing was taken from it";
}

TEST_F(TcpClientTest, AReceiveHandlerThatClosesTheClientEndsThePumpWithNotSocket) {
  const int peer = ConnectedPeer();
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const Descriptor other_end(pair[1]);
  Descriptor reused;
  client.onReceive = [&](const char* buf, std::int32_t& len) {
    chunks.emplace_back(buf, static_cast<std::size_t>(len));
    const int old_number = client.Handle();
    client.Close();
    dup2(pair[0], old_number);  // the number is taken again at once, with bytes waiting
    reused = Descriptor(old_number);
    close(pair[0]);
    SendAll(other_end.get(), "stale\r\n");
  };
  SendAll(peer, "no line end yet");
  ASSERT_TRUE(WaitReadable(client.Handle(), 15));

  EXPECT_EQ(client.Receiveln(), "no line end yet");
  EXPECT_EQ(chunks, Chunks{"no line end yet"});
  EXPECT_EQ(errors, Codes{wsa::kNotSocket});
  EXPECT_EQ(ReadAvailable(reused.get(), 10), "stale\r\n");
}

TEST_F(TcpClientTest, AnErrorHandlerThatClosesOnResetLeavesAClosedClient) {
  const int peer = ConnectedPeer();
  client.Receiveln();
  client.onError = [&](std::int32_t code) {
    errors.push_back(code);
    if (code == wsa::kConnReset || code == wsa::kNotConnected) client.Close();
  };
  server.Reset(peer);
  ASSERT_TRUE(WaitReadable(client.Handle()));
  errors.clear();

  client.Receiveln();
  EXPECT_FALSE(client.Active());
  EXPECT_EQ(client.Sendln("ping"), -1);
  client.Receiveln();
  EXPECT_EQ(errors, (Codes{wsa::kConnReset, wsa::kNotSocket, wsa::kNotSocket}));
}

TEST_F(TcpClientTest, ActiveOpensWhenClosedAndClosesWhenCleared) {
  client.SetActive(true);
  EXPECT_TRUE(client.Active());
  client.SetActive(true);  // already open: no second connect
  EXPECT_EQ(errors, Codes{wsa::kWouldBlock});
  client.SetActive(false);
  EXPECT_FALSE(client.Active());
}

TEST_F(TcpClientTest, LoadingOpensOnlyWhenTheStoredActiveIsSet) {
  client.Loaded();
  EXPECT_FALSE(client.Active());
  client.SetStoredActive(true);
  client.Loaded();
  EXPECT_TRUE(client.Active());
  EXPECT_EQ(errors, Codes{wsa::kWouldBlock});
}

TEST_F(TcpClientTest, DestroyingTheClientClosesItsSocket) {
  auto owned = std::make_unique<TcpClient>(nullptr);
  owned->remoteHost = u"127.0.0.1";
  owned->remotePort = server.Port();
  owned->Connect();
  const int peer = server.Accept();
  ASSERT_TRUE(WaitConnectDone(owned->Handle()));
  owned.reset();
  ASSERT_TRUE(WaitReadable(peer));
  EXPECT_EQ(recv(peer, nullptr, 0, 0), 0);
}

TEST(WinsockCodeFromErrno, MapsEachFailureOntoItsWinsockName) {
  const struct {
    int posix_errno;
    int winsock_code;
  } rows[] = {
      {EINPROGRESS, 10035},
      {EAGAIN, 10035},
      {EWOULDBLOCK, 10035},
      {EALREADY, 10037},
      {EBADF, 10038},
      {ENOTSOCK, 10038},
      {EISCONN, 10056},
      {ENOTCONN, 10057},
      {ECONNRESET, 10054},
      {EPIPE, 10054},
      {ECONNABORTED, 10053},
      {ECONNREFUSED, 10061},
      {ETIMEDOUT, 10060},
      {ENETUNREACH, 10051},
      {EHOSTUNREACH, 10065},
      {EADDRNOTAVAIL, 10049},
      {EAFNOSUPPORT, 10047},
      {EINVAL, 10022},
      {EACCES, 10013},
      {EPERM, 10013},
      {EMFILE, 10024},
      {ENOBUFS, 10055},
      {EMSGSIZE, 10040},
      {ENETDOWN, 10050},
      {EHOSTDOWN, 10064},
      {EADDRINUSE, 10048},
      {EINTR, 10004},
      {EIO, wsa::kSysCallFailure},
      {0, wsa::kSysCallFailure},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(WinsockCodeFromErrno(row.posix_errno), row.winsock_code)
        << "errno " << row.posix_errno;
  }
}

TEST(ServerAddress, HostTextGivesTheAddressInetAddrWouldOrIsANameToLookUp) {
  const struct {
    const char* host;
    const char* address;  // null: a name, looked up
  } rows[] = {
      {"", "0.0.0.0"},
      {"127.0.0.1", "127.0.0.1"},
      {"10.1", "10.0.0.1"},  // inet_addr's short forms
      {"0x7f.1", "127.0.0.1"},
      {"1.2.3.4.5", "255.255.255.255"},  // rejected: no usable address
      {"1abc", "255.255.255.255"},
      {"localhost", nullptr},
      {"nonexistent.invalid", nullptr},
  };
  for (const auto& row : rows) {
    const std::optional<std::uint32_t> address = LiteralAddress(row.host);
    ASSERT_EQ(address.has_value(), row.address != nullptr) << '"' << row.host << '"';
    if (address) {
      EXPECT_STREQ(inet_ntoa(in_addr{*address}), row.address) << '"' << row.host << '"';
    }
  }
}

TEST(ServerAddress, PortTextIsAServiceNameOrADecimalNumber) {
  const struct {
    const char* port;
    std::uint16_t number;
  } rows[] = {
      {"8080", 8080}, {"http", 80}, {"65535", 65535}, {"65536", 0},
      {"", 0},        {"80x", 0},   {"-1", 0},        {" 80", 0},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(PortNumber(row.port), row.number) << '"' << row.port << '"';
  }
}

}  // namespace
}  // namespace platform
