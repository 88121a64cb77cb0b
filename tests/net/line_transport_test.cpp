// Lines between the socket and receiveBuffer: what one pump moves, and sends that cannot go.
// Pumps and dispatch ticks are run by hand here, so each test says exactly how many there are.
#include <gtest/gtest.h>

#include <string>

#include "app/dispatch_hooks.h"
#include "tests/support/headless_client_helpers.h"
#include "net/line_transport.h"
#include "text/codepage.h"
#include "tests/net/socket_events.h"

namespace {

constexpr int kWouldBlock = 10035;
constexpr int kNotSocket = 10038;

// A "Login" padded to exactly `size` bytes, so that where its line end falls is known.
std::string LoginOfSize(std::size_t size) {
  std::string line = "{\"Type\":\"Login\",\"pad\":\"";
  line += std::string(size - line.size() - 2, 'x');
  line += "\"}";
  return line;
}

class LineTransport : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game_.AcceptConnection()); }

  // Sends from the server and waits until the first of it has reached the client.
  void ServerSends(const std::string& bytes) {
    ASSERT_TRUE(game_.server.Send(bytes));
    ASSERT_TRUE(WaitReadable(game_.Window().socket->Handle(), 5000));
  }
  std::string Received() { return text::ToCodePage(game_.State().connection.receiveBuffer); }

  HeadlessClient game_;
};

// A burst the server sent at once is handled in the next tick, in the order it was sent.
TEST_F(LineTransport, OneTickHandlesEveryLineWaitingInTheSocket) {
  std::string burst;
  std::vector<std::string> lines;
  for (int i = 0; i < 150; ++i) {
    lines.push_back("{\"Type\":\"PlayerConnect\",\"Username\":\"p" + std::to_string(i) + "\"}");
    lines.push_back("{\"Type\":\"Login\"}");
  }
  for (const std::string& line : lines) burst += line + "\r\n";
  ServerSends(burst);
  // Loopback delivers it in pieces: wait until all of it is there.
  ASSERT_TRUE(WaitBytesWaiting(game_.Window().socket->Handle(), static_cast<int>(burst.size()), 5000));

  app::RunDispatchTick(game_.Window());

  std::vector<std::string> handled;
  for (const std::string& line : game_.log) {
    if (line.starts_with("{")) handled.push_back(line);
  }
  EXPECT_EQ(handled, lines);
  ASSERT_EQ(game_.State().connection.roster.Size(), 150u);
  EXPECT_EQ(game_.State().connection.roster.Players().back().name, u"p149");
  std::string reply;
  int replies = 0;
  while (game_.server.ReadLine(reply, 1000)) {
    EXPECT_EQ(reply, "{\"Type\": \"PlayerConnect\", \"Username\": \"" + text::ToUtf8(game_.State().username) + "\"}");
    if (++replies == 150) break;
  }
  EXPECT_EQ(replies, 150);
}

TEST_F(LineTransport, ALongLineArrivesWholeInWindowsOf511Bytes) {
  SocketEvents events(*game_.Window().socket);
  const std::string line = LoginOfSize(1200);
  ServerSends(line + "\r\n");
  net::PumpReceive(game_.Window().Link());
  EXPECT_EQ(Received(), line + "\r\n");
  EXPECT_EQ(events.receives, (std::vector<std::int32_t>{511, 511, 180}));
  EXPECT_TRUE(events.errors.empty()) << "the pump stops at the line end without another look";

  app::RunDispatchTick(game_.Window());
  ASSERT_EQ(game_.log.size(), 1u);
  EXPECT_EQ(game_.log[0], line);
}

TEST_F(LineTransport, ALineEndSplitBetweenTwoWindowsIsNotSeenByThePump) {
  // The CR is the 511th byte, the last of the first look-ahead; the LF starts the next one.
  const std::string first = LoginOfSize(510);
  const std::string second = "{\"Type\":\"Login\"}";
  {
    SCOPED_TRACE("both lines waiting: one pump moves both");
    ServerSends(first + "\r\n" + second + "\r\n");
    net::PumpReceive(game_.Window().Link());
    EXPECT_EQ(Received(), first + "\r\n" + second + "\r\n");
  }
  game_.State().connection.receiveBuffer.clear();
  {
    SCOPED_TRACE("the LF not yet sent: the pump ends after the CR, and the tick acts on the line at once");
    ServerSends(first + "\r");
    net::PumpReceive(game_.Window().Link());
    EXPECT_EQ(Received(), first + "\r");
    app::RunDispatchTick(game_.Window());
    EXPECT_EQ(game_.log, std::vector<std::string>{first});
    ServerSends("\n" + second + "\r\n");
    app::RunDispatchTick(game_.Window());
    EXPECT_EQ(game_.log, (std::vector<std::string>{first, second})) << "the LF completes the CR LF: no empty line";
  }
}

TEST_F(LineTransport, SendingWhileClosedLosesTheLineAndChangesNothingElse) {
  game_.server.Reset();
  ASSERT_TRUE(WaitReadable(game_.Window().socket->Handle(), 5000));
  net::PumpReceive(game_.Window().Link());
  ASSERT_FALSE(game_.Window().socket->Active());
  const std::u16string title = game_.Window().Caption();
  SocketEvents events(*game_.Window().socket);

  net::SendLine(game_.Window().Link(), u"{\"Type\":\"Ping\", \"epoc\":\"1\"}");

  EXPECT_EQ(events.errors, std::vector<std::int32_t>{kNotSocket});
  EXPECT_EQ(game_.State().statusText, kDisconnected);
  EXPECT_EQ(game_.Window().Caption(), title);
  EXPECT_FALSE(game_.Window().socket->Active());
  EXPECT_FALSE(game_.Window().frameRateSampler->Enabled());
  EXPECT_TRUE(game_.Window().reconnectTimer->Enabled());
}

// After the server's orderly end nothing more can arrive: the pump that finds it reports the
// connection lost, and the line that came before the end is logged but never answered.
TEST_F(LineTransport, AnOrderlyCloseByTheServerIsALostConnection) {
  ServerSends("{\"Type\":\"Login\"}\r\n");
  game_.server.CloseConnection();
  SocketEvents events(*game_.Window().socket);
  net::PumpReceive(game_.Window().Link());
  EXPECT_EQ(Received(), "{\"Type\":\"Login\"}\r\n") << "what was sent before the close still comes";
  EXPECT_TRUE(events.errors.empty());
  ASSERT_TRUE(WaitReadable(game_.Window().socket->Handle(), 5000));
  net::PumpReceive(game_.Window().Link());

  EXPECT_EQ(events.errors, std::vector<std::int32_t>{10054});
  EXPECT_EQ(game_.State().statusText, kDisconnected);
  EXPECT_FALSE(game_.Window().socket->Active());
  EXPECT_TRUE(game_.Window().reconnectTimer->Enabled());
  EXPECT_EQ(Received(), "");
  EXPECT_EQ(CountLogged(game_, "{\"Type\":\"Login\"}"), 1u);
}

TEST_F(LineTransport, AnIdlePumpSaysConnectedAndAppendsNothing) {
  SocketEvents events(*game_.Window().socket);
  game_.State().statusText.clear();
  net::PumpReceive(game_.Window().Link());
  EXPECT_EQ(events.errors, std::vector<std::int32_t>{kWouldBlock});
  EXPECT_EQ(game_.State().statusText, kConnected);
  EXPECT_TRUE(game_.State().connection.receiveBuffer.empty());
}

}  // namespace
