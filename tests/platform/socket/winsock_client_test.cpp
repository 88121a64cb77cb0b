// The socket client on Winsock, with real sockets on loopback ports; run under Wine here. The
// test never starts Winsock itself: its own sockets come from the same socket calls as the
// client's, so everything here also shows that the first call starts Winsock and that a client
// going away does not clean it up.
//
// Which code Winsock gives, and what the client reports:
//   connect on a non-blocking socket                   WSAEWOULDBLOCK          -> 10035
//   peek while that connect is pending                 WSAENOTCONN             -> 10035
//   peek or send after a refused connect               WSAENOTCONN             -> 10057
//                                   (a send under Wine: WSAECONNRESET          -> 10054)
//   peek after the peer reset a connection             WSAECONNRESET           -> 10054
//   peek after the peer's orderly close                0 bytes                 -> no event
//   any call on a closed client                        (no socket)             -> 10038
//   peek or send while the host name is looked up      (nothing asked)         -> 10035
//   connect again while it is                          (nothing asked)         -> 10037
// Waiting for bytes is waiting on the socket (select), never on a clock.
#include "platform/socket/tcp_client.h"

#include <winsock2.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/socket/address.h"
#include "platform/socket/calls.h"
#include "tests/support/scripted_resolver.h"

namespace platform {
namespace {

constexpr long kWaitMs = 5000;

using socket_calls::Socket;
using Codes = std::vector<int>;
using Chunks = std::vector<std::string>;

SOCKET Native(Socket socket) { return static_cast<SOCKET>(socket); }

// Until `socket` is readable (or, with `writable`, writable or failed).
bool WaitReady(Socket socket, bool writable = false) {
  fd_set ready;
  fd_set failed;
  FD_ZERO(&ready);
  FD_ZERO(&failed);
  FD_SET(Native(socket), &ready);
  FD_SET(Native(socket), &failed);
  timeval wait{kWaitMs / 1000, 0};
  return select(0, writable ? nullptr : &ready, writable ? &ready : nullptr, &failed, &wait) == 1;
}

// Until `socket` has at least `bytes` bytes waiting.
bool WaitBytes(Socket socket, unsigned long bytes) {
  for (int look = 0; look < kWaitMs; ++look) {
    unsigned long waiting = 0;
    if (ioctlsocket(Native(socket), FIONREAD, &waiting) != 0) return false;
    if (waiting >= bytes) return true;
    if (!WaitReady(socket)) return false;
    // Readable with fewer bytes: the rest is on its way; the next select sees it arrive only
    // once these are taken, so wait on the count.
    if (waiting > 0) Sleep(1);
  }
  return false;
}

class OwnedSocket {
 public:
  explicit OwnedSocket(Socket socket = socket_calls::kNoSocket) : socket_(socket) {}
  OwnedSocket(OwnedSocket&& other) noexcept : socket_(std::exchange(other.socket_, socket_calls::kNoSocket)) {}
  ~OwnedSocket() {
    if (socket_ != socket_calls::kNoSocket) socket_calls::Release(socket_);
  }
  Socket get() const { return socket_; }

 private:
  Socket socket_;
};

Socket NewSocket() {
  socket_calls::CallError error;
  const Socket made = socket_calls::OpenStream(error);
  EXPECT_NE(made, socket_calls::kNoSocket) << "code " << error.code;
  return made;
}

// A blocking server on 127.0.0.1, one port per test.
class LoopbackServer {
 public:
  explicit LoopbackServer(int backlog = 4, bool listening = true) : socket_(NewSocket()) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(Native(socket_.get()), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    int size = sizeof address;
    getsockname(Native(socket_.get()), reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    if (listening) listen(Native(socket_.get()), backlog);
  }

  std::u16string Port() const {
    const std::string digits = std::to_string(port_);
    return std::u16string(digits.begin(), digits.end());
  }
  sockaddr_in Address() const {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port_);
    return address;
  }

  // The server's end of the next connection.
  Socket Accept() {
    if (!WaitReady(socket_.get())) return socket_calls::kNoSocket;
    peers_.emplace_back(static_cast<Socket>(accept(Native(socket_.get()), nullptr, nullptr)));
    return peers_.back().get();
  }

 private:
  OwnedSocket socket_;
  std::uint16_t port_ = 0;
  std::vector<OwnedSocket> peers_;
};

void SendAll(Socket socket, const std::string& bytes) {
  ASSERT_EQ(send(Native(socket), bytes.data(), static_cast<int>(bytes.size()), 0), static_cast<int>(bytes.size()));
}

std::string ReadWaiting(Socket socket) {
  char bytes[256];
  const int got = recv(Native(socket), bytes, sizeof bytes, 0);
  return std::string(bytes, got > 0 ? static_cast<std::size_t>(got) : 0);
}

// Closes with a reset instead of an orderly end.
void Reset(Socket socket) {
  const linger abort_on_close{1, 0};
  setsockopt(Native(socket), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort_on_close), sizeof abort_on_close);
  closesocket(Native(socket));
}

// A client aimed at a loopback port that writes down what its events carry.
struct RecordedClient {
  explicit RecordedClient(std::u16string port) {
    client.SetResolver(&resolver);
    client.remoteHost = u"127.0.0.1";
    client.remotePort = std::move(port);
    client.onConnect = [this] { ++connects; };
    client.onReceive = [this](const char* buf, std::int32_t& len) {
      chunks.emplace_back(buf, static_cast<std::size_t>(len));
    };
    client.onError = [this](std::int32_t code) { errors.push_back(code); };
  }
  // The codes one call reported.
  Codes Pump() {
    errors.clear();
    client.Receiveln();
    return errors;
  }
  Codes Send() {
    errors.clear();
    client.Sendln("x");
    return errors;
  }

  ScriptedResolver resolver;
  TcpClient client{nullptr};
  int connects = 0;
  Chunks chunks;
  Codes errors;
};

TEST(WinsockClient, ConnectsInTheBackgroundAndLinesFlowBothWays) {
  LoopbackServer server;
  RecordedClient recorded(server.Port());
  TcpClient& client = recorded.client;
  EXPECT_FALSE(client.Connect());
  EXPECT_EQ(recorded.errors, Codes{wsa::kWouldBlock});
  EXPECT_EQ(recorded.connects, 0);

  const Socket peer = server.Accept();
  ASSERT_NE(peer, socket_calls::kNoSocket);
  ASSERT_TRUE(WaitReady(client.Handle(), /*writable=*/true));
  EXPECT_TRUE(client.ConnectionUp());
  EXPECT_EQ(client.Sendln("hello"), 7);
  ASSERT_TRUE(WaitBytes(peer, 7));
  EXPECT_EQ(ReadWaiting(peer), "hello\r\n");

  SendAll(peer, "welcome\r\nnext");
  ASSERT_TRUE(WaitBytes(client.Handle(), 13));
  recorded.errors.clear();
  EXPECT_EQ(client.Receiveln(), "welcome");
  EXPECT_EQ(client.Receiveln(), "next");
  EXPECT_EQ(recorded.chunks, (Chunks{"welcome\r\n", "next"}));
  EXPECT_EQ(recorded.errors, Codes{wsa::kWouldBlock}) << "the second pump drained the socket";
  // A second connect on the connected socket is Winsock's own "is connected".
  recorded.errors.clear();
  EXPECT_FALSE(client.Connect());
  EXPECT_EQ(recorded.errors, Codes{wsa::kIsConnected});
}

TEST(WinsockClient, APumpWhileTheConnectIsPendingWouldBlock) {
  // With a backlog of 0 and one connection queued, the listener lets no further handshake
  // complete, so the client's connect stays pending.
  LoopbackServer server(/*backlog=*/0);
  const OwnedSocket filler(NewSocket());
  const sockaddr_in address = server.Address();
  ASSERT_EQ(connect(Native(filler.get()), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  RecordedClient recorded(server.Port());
  recorded.client.Connect();
  EXPECT_EQ(recorded.Pump(), Codes{wsa::kWouldBlock});
  EXPECT_EQ(recorded.Send(), Codes{wsa::kWouldBlock});
  EXPECT_FALSE(recorded.client.ConnectionUp());
}

TEST(WinsockClient, AfterARefusedConnectEveryCallReportsNotConnected) {
  const LoopbackServer bound_only(/*backlog=*/0, /*listening=*/false);
  RecordedClient recorded(bound_only.Port());
  recorded.client.Connect();
  EXPECT_EQ(recorded.errors, Codes{wsa::kWouldBlock});
  ASSERT_TRUE(WaitReady(recorded.client.Handle(), /*writable=*/true));
  EXPECT_EQ(recorded.Pump(), Codes{wsa::kNotConnected});
  // Windows says not connected; Wine passes on Linux's broken pipe as a reset. The client
  // handles both codes alike.
  EXPECT_THAT(recorded.Send(), testing::AnyOf(Codes{wsa::kNotConnected}, Codes{wsa::kConnReset}));
  EXPECT_EQ(recorded.Pump(), Codes{wsa::kNotConnected});
}

// An orderly end can bring no more lines: it is a lost connection, reported as a reset is.
TEST(WinsockClient, APeerResetAndAnOrderlyEndAreBothReportedAsReset) {
  for (const bool reset : {true, false}) {
    SCOPED_TRACE(reset ? "reset" : "orderly end");
    LoopbackServer server;
    RecordedClient recorded(server.Port());
    recorded.client.Connect();
    const Socket peer = server.Accept();
    SendAll(peer, "bye\r\n");
    ASSERT_TRUE(WaitBytes(recorded.client.Handle(), 5));
    EXPECT_EQ(recorded.client.Receiveln(), "bye");
    if (reset) {
      Reset(peer);
    } else {
      shutdown(Native(peer), SD_SEND);
    }
    ASSERT_TRUE(WaitReady(recorded.client.Handle()));
    EXPECT_EQ(recorded.Pump(), Codes{wsa::kConnReset});
  }
}

TEST(WinsockClient, AClosedClientAnswersNotSocketAndWinsockStaysUp) {
  {
    LoopbackServer server;
    RecordedClient recorded(server.Port());
    recorded.client.Connect();
    recorded.client.Close();
    EXPECT_FALSE(recorded.client.Active());
    EXPECT_EQ(recorded.Send(), Codes{wsa::kNotSocket});
    EXPECT_EQ(recorded.Pump(), Codes{wsa::kNotSocket});
  }
  // Every client is gone; Winsock is still started for the rest of the process.
  const SOCKET raw = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  EXPECT_NE(raw, INVALID_SOCKET) << WSAGetLastError();
  closesocket(raw);
  EXPECT_EQ(PortNumber("http"), 80);
  EXPECT_EQ(socket_calls::LookUpHost("localhost"), LoopbackAddress());
}

TEST(WinsockClient, UntilTheNameIsLookedUpCallsAnswerAsForAPendingConnectAndTheConnectFollowsTheAnswer) {
  LoopbackServer server;
  RecordedClient recorded(server.Port());
  recorded.client.remoteHost = u"game.example";
  recorded.client.Connect();
  EXPECT_TRUE(recorded.errors.empty());
  EXPECT_EQ(recorded.Pump(), Codes{wsa::kWouldBlock});
  EXPECT_EQ(recorded.Send(), Codes{wsa::kWouldBlock});
  recorded.errors.clear();
  recorded.client.Connect();
  EXPECT_EQ(recorded.errors, Codes{wsa::kAlready});
  EXPECT_EQ(recorded.resolver.asked.size(), 1u);

  recorded.errors.clear();
  ASSERT_TRUE(recorded.resolver.AnswerNext(LoopbackAddress()));
  EXPECT_EQ(recorded.errors, Codes{wsa::kWouldBlock});
  ASSERT_NE(server.Accept(), socket_calls::kNoSocket);
  ASSERT_TRUE(WaitReady(recorded.client.Handle(), /*writable=*/true));
  EXPECT_TRUE(recorded.client.ConnectionUp());
}

}  // namespace
}  // namespace platform
