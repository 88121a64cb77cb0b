// The connection's handlers on their own: a bare socket client and client state, the retry timer
// on a virtual clock, and recording stand-ins for the status display and the remote avatars.
// No window and no game: what these tests see is what net/ does by itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/log.h"
#include "net/connection.h"
#include "net/line_transport.h"
#include "platform/core/clock.h"
#include "platform/core/event_loop.h"
#include "protocol/roster.h"
#include "tests/protocol/recording_hooks.h"
#include "tests/support/loopback_server.h"
#include "text/codepage.h"

namespace {

class RecordingStatus final : public client::StatusDisplay {
 public:
  explicit RecordingStatus(const client::ClientState& state) : state_(state) {}
  void RefreshStatusTitle() override { shown.push_back(state_.statusText); }
  void StartFrameRateSampler() override { samplerOn = true; }
  void StopFrameRateSampler() override { samplerOn = false; }

  std::vector<std::u16string> shown;  // the status text at each refresh
  bool samplerOn = false;

 private:
  const client::ClientState& state_;
};

class BareConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    socket.remoteHost = u"127.0.0.1";
    socket.remotePort = server.PortText();
    socket.onReceive = [this](const char* buf, std::int32_t len) { net::OnSocketReceive(state.connection, buf, len); };
    socket.onError = [this](std::int32_t code) { net::OnSocketError(connection, code); };
    socket.SetActive(true);
    ASSERT_TRUE(server.Accept());
    status.shown.clear();  // what the connect itself reported
  }
  void ServerSends(const std::string& bytes) {
    ASSERT_TRUE(server.Send(bytes));
    ASSERT_TRUE(WaitReadable(socket.Handle(), 5000));
  }
  std::string Received() const { return text::ToCodePage(state.connection.receiveBuffer); }

  LoopbackServer server;
  platform::VirtualClock clock;
  platform::EventLoop loop{clock};
  platform::TcpClient socket{nullptr};
  platform::Timer reconnectTimer{nullptr, loop};
  client::ClientState state;
  RecordingStatus status{state};
  RecordingHooks avatars;
  client::Log log{[this](std::string_view line) { logged.emplace_back(line); }, /*to_standard_output=*/false};
  net::Link link{socket, state, log};
  net::Connection connection{link, reconnectTimer, status, avatars};
  std::vector<std::string> logged;
};

TEST_F(BareConnection, EachPumpMovesOneWaitingLineAndAnIdlePumpSaysConnected) {
  ServerSends("{\"Type\":\"Login\"}\r\n{\"Type\":\"Pong\"}\r\n");
  net::PumpReceive(link);
  EXPECT_EQ(Received(), "{\"Type\":\"Login\"}\r\n");
  net::PumpReceive(link);
  EXPECT_EQ(Received(), "{\"Type\":\"Login\"}\r\n{\"Type\":\"Pong\"}\r\n");
  EXPECT_TRUE(status.shown.empty()) << "pumps that took a line report nothing";

  net::PumpReceive(link);
  EXPECT_EQ(status.shown, std::vector<std::u16string>{u"Client Connected!"});
  EXPECT_TRUE(status.samplerOn);
}

// A loss forgets what belonged to the connection: the complete lines that had arrived (logged,
// never acted on), the line still arriving, the lines waiting to go out and every remote player.
TEST_F(BareConnection, ALossForgetsWhatBelongedToTheConnectionAndStartsTheRetries) {
  for (const char* name : {"aA1", "bB2"}) {
    ASSERT_EQ(protocol::AddRemotePlayer(Widen(name), state.connection.roster, avatars), protocol::RosterResult::kAdded);
  }
  state.connection.receiveBuffer = u"{\"Type\":\"Login\"}\r\n{\"Type\":\"Pl";
  state.connection.unsentBytes = "{\"Type\":\"Ping\", \"epoc\":\"1\"}\r\n";
  state.connection.droppedLines = 3;
  logged.clear();
  avatars.logged.clear();
  server.Reset();
  ASSERT_TRUE(WaitReadable(socket.Handle(), 5000));

  net::PumpReceive(link);

  EXPECT_FALSE(socket.Active());
  EXPECT_EQ(state.statusText, u"Client Disconnected!");
  ASSERT_FALSE(status.shown.empty());
  EXPECT_EQ(status.shown.front(), u"Client Disconnected!");
  EXPECT_FALSE(status.samplerOn);
  EXPECT_EQ(Received(), "");
  EXPECT_TRUE(state.connection.unsentBytes.empty());
  EXPECT_EQ(state.connection.roster.Size(), 0u);
  EXPECT_TRUE(avatars.avatars.empty());
  EXPECT_EQ(logged, (std::vector<std::string>{"{\"Type\":\"Login\"}", "Dropped 3 outgoing lines the server did not take"}));
  EXPECT_EQ(avatars.logged,
            (std::vector<std::string>{"PLAYER HAS DISCONNECTED: Player_aA1", "PLAYER HAS DISCONNECTED: Player_bB2"}));
  EXPECT_TRUE(reconnectTimer.Enabled());
}

}  // namespace
