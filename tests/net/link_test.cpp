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
    socket_.remoteHost = u"127.0.0.1";
    socket_.remotePort = server_.PortText();
    socket_.onReceive = [this](const char* buf, std::int32_t len) {
      net::OnSocketReceive(state_.connection, buf, len);
    };
    socket_.onError = [this](std::int32_t code) { net::OnSocketError(connection_, code); };
    socket_.SetActive(true);
    ASSERT_TRUE(server_.Accept());
    status_.shown.clear();  // what the connect itself reported
  }
  void ServerSends(const std::string& bytes) {
    ASSERT_TRUE(server_.Send(bytes));
    ASSERT_TRUE(WaitReadable(socket_.Handle(), 5000));
  }
  std::string Received() const { return text::ToCodePage(state_.connection.receiveBuffer); }

  LoopbackServer server_;
  platform::VirtualClock clock_;
  platform::EventLoop loop_{clock_};
  platform::TcpClient socket_{nullptr};
  platform::Timer reconnect_timer_{nullptr, loop_};
  client::ClientState state_;
  RecordingStatus status_{state_};
  RecordingHooks avatars_;
  client::Log log_{[this](std::string_view line) { logged_.emplace_back(line); }, /*to_standard_output=*/false};
  net::Link link_{socket_, state_, log_};
  net::Connection connection_{link_, reconnect_timer_, status_, avatars_};
  std::vector<std::string> logged_;
};

TEST_F(BareConnection, EachPumpMovesOneWaitingLineAndAnIdlePumpSaysConnected) {
  ServerSends("{\"Type\":\"Login\"}\r\n{\"Type\":\"Pong\"}\r\n");
  net::PumpReceive(link_);
  EXPECT_EQ(Received(), "{\"Type\":\"Login\"}\r\n");
  net::PumpReceive(link_);
  EXPECT_EQ(Received(), "{\"Type\":\"Login\"}\r\n{\"Type\":\"Pong\"}\r\n");
  EXPECT_TRUE(status_.shown.empty()) << "pumps that took a line report nothing";

  net::PumpReceive(link_);
  EXPECT_EQ(status_.shown, std::vector<std::u16string>{u"Client Connected!"});
  EXPECT_TRUE(status_.samplerOn);
}

// A loss says why, then forgets what belonged to the connection: the complete lines that had
// arrived (logged, never acted on), the line still arriving, the lines waiting to go out and
// every remote player.
TEST_F(BareConnection, ALossForgetsWhatBelongedToTheConnectionAndStartsTheRetries) {
  for (const char* name : {"aA1", "bB2"}) {
    ASSERT_EQ(protocol::AddRemotePlayer(Widen(name), state_.connection.roster, avatars_),
              protocol::RosterResult::kAdded);
  }
  state_.connection.receiveBuffer = u"{\"Type\":\"Login\"}\r\n{\"Type\":\"Pl";
  state_.connection.unsentBytes = "{\"Type\":\"Ping\", \"epoc\":\"1\"}\r\n";
  state_.connection.droppedLines = 3;
  logged_.clear();
  avatars_.logged.clear();
  server_.Reset();
  ASSERT_TRUE(WaitReadable(socket_.Handle(), 5000));

  net::PumpReceive(link_);

  EXPECT_FALSE(socket_.Active());
  EXPECT_EQ(state_.statusText, u"Client Disconnected!");
  ASSERT_FALSE(status_.shown.empty());
  EXPECT_EQ(status_.shown.front(), u"Client Disconnected!");
  EXPECT_FALSE(status_.samplerOn);
  EXPECT_EQ(Received(), "");
  EXPECT_TRUE(state_.connection.unsentBytes.empty());
  EXPECT_EQ(state_.connection.roster.Size(), 0u);
  EXPECT_TRUE(avatars_.avatars.empty());
  EXPECT_EQ(logged_,
            (std::vector<std::string>{"Connection lost: the server closed or reset it (10054)", "{\"Type\":\"Login\"}",
                                      "Dropped 3 outgoing lines the server did not take"}));
  EXPECT_EQ(avatars_.logged,
            (std::vector<std::string>{"PLAYER HAS DISCONNECTED: Player_aA1", "PLAYER HAS DISCONNECTED: Player_bB2"}));
  EXPECT_TRUE(reconnect_timer_.Enabled());
}

}  // namespace
