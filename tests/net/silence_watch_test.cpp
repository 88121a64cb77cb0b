// A link that dies without a word: a server that stops sending with the connection left open.
// The title's Ping shows the stall within two seconds and rises while it lasts; 30 s without a
// byte from a server that answers Pings lose the connection (10060) and the retries begin; a
// server that never answers Pings is never timed out. Headless on a virtual clock against a
// scripted server on loopback.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "net/silence_watch.h"
#include "tests/support/headless_client_helpers.h"

namespace {

constexpr std::string_view kTimedOut = "Connection lost: nothing received from the server for 30 s (10060)";
constexpr std::int64_t kStep = 17;

// The number the title shows after "Ping: ".
std::int64_t TitlePing(HeadlessClient& game) {
  const std::u16string& title = game.Window().Caption();
  const std::size_t at = title.find(u"Ping: ") + 6;
  return std::stoll(text::ToUtf8(title.substr(at, title.find(u' ', at) - at)));
}

app::ClientSettings WithRules(client::SessionRules rules) {
  app::ClientSettings settings;
  settings.rules = rules;
  return settings;
}

class SilentServer : public testing::Test {
 protected:
  explicit SilentServer(client::SessionRules rules = {}) : game_(WithRules(rules)) {
    game_.Activate();
    EXPECT_TRUE(game_.AcceptConnection());
  }

  // Plays `ms` of virtual time. The server answers each Ping with its Pong while `answering`;
  // `now_ms` counts the virtual time played since the fixture began.
  void Play(std::int64_t ms, bool answering) {
    for (std::int64_t played = 0; played < ms; played += kStep) {
      std::string line;
      while (game_.server.ReadLine(line, 0)) {
        if (!answering || !line.starts_with("{\"Type\":\"Ping\"")) continue;
        ASSERT_TRUE(game_.server.Send("{\"Type\":\"Pong\", " + line.substr(line.find("\"epoc\":")) + "\r\n"));
        last_answer_ms_ = now_ms_;
        game_.WaitForClientSocket(1000);
      }
      game_.RunForMs(kStep);
      now_ms_ += kStep;
      if (!stall_shown_ms_ && TitlePing(game_) > 1000) stall_shown_ms_ = now_ms_;
      if (!lost_ms_ && CountLogged(game_, kTimedOut) > 0) lost_ms_ = now_ms_;
    }
  }

  HeadlessClient game_;
  std::int64_t now_ms_ = 0;
  std::int64_t last_answer_ms_ = -1;
  std::optional<std::int64_t> stall_shown_ms_;
  std::optional<std::int64_t> lost_ms_;
};

TEST_F(SilentServer, AfterAnsweringPingsTheStallShowsWithinTwoSecondsRisesAndEndsTheConnectionAt30s) {
  Play(3000, /*answering=*/true);
  ASSERT_GE(last_answer_ms_, 1000) << "the server answered the Pings of the first seconds";
  EXPECT_LT(TitlePing(game_), 1000) << "a measured latency, over loopback";
  ASSERT_FALSE(stall_shown_ms_);

  Play(2500, /*answering=*/false);
  ASSERT_TRUE(stall_shown_ms_) << "no stall shown 2.5 s into the silence";
  // The next Ping went out at most a second after the last answer, and counts as stalled a
  // second later; the steps here see it up to a step late.
  EXPECT_LE(*stall_shown_ms_ - last_answer_ms_, 2000 + 2 * kStep);
  const std::int64_t early = TitlePing(game_);
  Play(2000, false);
  EXPECT_GE(TitlePing(game_), early + 1800) << "the wait rises as it lasts";
  EXPECT_EQ(game_.State().statusText, kConnected) << "still connected, seven seconds in";

  Play(last_answer_ms_ + 30'000 - now_ms_ - 200, false);
  EXPECT_FALSE(lost_ms_) << "lost before 30 s of silence";
  Play(400, false);
  ASSERT_TRUE(lost_ms_) << "still not lost after 30 s of silence";
  EXPECT_GE(*lost_ms_ - last_answer_ms_, 30'000);
  EXPECT_LE(*lost_ms_ - last_answer_ms_, 30'000 + 2 * kStep);
  EXPECT_EQ(game_.State().statusText, kDisconnected);
  EXPECT_FALSE(game_.Window().socket->Active());
  EXPECT_LT(TitlePing(game_), 1000) << "the last latency measured again, not a wait";

  // Handled as a reset is: the retries begin 3 s later, and the server takes the client back.
  Play(3000 + kStep, false);
  EXPECT_EQ(CountLogged(game_, kReconnecting), 1u);
  EXPECT_TRUE(game_.server.Accept(2000));
}

TEST_F(SilentServer, ServerThatAnswersAgainAt29sKeepsTheConnectionAndTheTitleShowsItsLatency) {
  Play(3000, true);
  const std::int64_t silent_from = last_answer_ms_;
  Play(29'000 - (now_ms_ - silent_from), false);
  EXPECT_GT(TitlePing(game_), 27'000);
  Play(1000, true);
  ASSERT_GT(last_answer_ms_, silent_from) << "the server answered again";
  EXPECT_LT(TitlePing(game_), 1000) << "the Pong ends the stall";
  Play(10'000, false);
  EXPECT_FALSE(lost_ms_) << "30 s of silence count from the last byte";
  EXPECT_EQ(game_.State().statusText, kConnected);
  EXPECT_EQ(CountLogged(game_, kReconnecting), 0u);
}

TEST_F(SilentServer, ServerThatNeverAnswersAPingIsNeverTimedOut) {
  Play(40'000, /*answering=*/false);
  EXPECT_FALSE(stall_shown_ms_);
  EXPECT_FALSE(lost_ms_);
  EXPECT_EQ(TitlePing(game_), 0);
  EXPECT_EQ(game_.State().statusText, kConnected);
  EXPECT_TRUE(game_.Window().socket->Active());
}

// A replay of a session recorded before the client watched for silence shows what that client
// showed: no wait in the title, no loss.
class SilentServerUnwatched : public SilentServer {
 protected:
  SilentServerUnwatched() : SilentServer(client::SessionRules::FirstRecordingFormat()) {}
};

TEST_F(SilentServerUnwatched, RecordingsOfTheFirstFormatReplayWithoutTheWatch) {
  Play(3000, true);
  Play(35'000, false);
  EXPECT_FALSE(stall_shown_ms_);
  EXPECT_FALSE(lost_ms_);
  EXPECT_EQ(game_.State().statusText, kConnected);
}

struct PongCase {
  const char* name;
  std::vector<std::int64_t> sent;  // the clocks of the Pings, sent a second apart
  std::int64_t pong;
  std::vector<std::int64_t> waiting;
};

TEST(ServerLiveness, APongAnswersItsPingAndEveryEarlierOne) {
  const PongCase cases[] = {
      {"the oldest", {100, 200, 300}, 100, {200, 300}},
      {"a later one", {100, 200, 300}, 200, {300}},
      {"the newest", {100, 200, 300}, 300, {}},
      // A clock set back between two Pings: the answer still takes the ones sent before it.
      {"after the clock went back", {500, 600, 100}, 100, {}},
      {"a clock no Ping carried, between two", {100, 200, 300}, 250, {300}},
      {"a clock before every Ping", {100, 200}, 50, {100, 200}},
  };
  for (const PongCase& test : cases) {
    SCOPED_TRACE(test.name);
    client::ServerLiveness liveness;
    platform::Micros at = 0;
    for (const std::int64_t epoc : test.sent) net::NotePingSent(liveness, epoc, at += 1'000'000);
    net::NotePongReceived(liveness, test.pong);
    std::vector<std::int64_t> waiting;
    for (const client::PingInFlight& ping : liveness.pingsInFlight) waiting.push_back(ping.epoc);
    EXPECT_EQ(waiting, test.waiting);
    EXPECT_TRUE(liveness.answersPings);
  }
}

TEST(ServerLiveness, PingsThatNeverGetAnAnswerKeepTheOldestAndStopGrowing) {
  client::ServerLiveness liveness;
  for (std::int64_t second = 1; second <= 1000; ++second) net::NotePingSent(liveness, second, second * 1'000'000);
  EXPECT_EQ(liveness.pingsInFlight.size(), client::ServerLiveness::kMostPingsInFlight);
  EXPECT_EQ(liveness.pingsInFlight.front().epoc, 1);
}

}  // namespace
