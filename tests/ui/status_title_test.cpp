// The window title as the heads-up display, and the once-a-second frame-rate sampler behind it.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "tests/support/headless_client.h"
#include "net/connection.h"
#include "platform/socket/tcp_client.h"
#include "play/frame_step.h"
#include "ui/status_title.h"

namespace {

// Checks the title first as a plain function of the client state: StatusTitle builds the text and
// StatusTitleReads tells whether a caption already is that text. The rest runs a headless client
// on its clock. There, frames raise frameCount, and once a second the sampler turns the count into
// fps and sets it back to zero. That rate shows in the title and divides the local avatar's step,
// so a wrong sample would be seen in both.
struct TitleRow {
  const char* what;
  std::function<void(client::ClientState&)> set;
  std::u16string title;
};

// Remote players as the roster adds them, with nothing else of a window behind them.
class CountingRoster final : public protocol::RosterHooks {
 public:
  void LogLine(std::u16string_view) override {}
  void RefreshStatusTitle() override {}
  // No avatar exists yet and each creation succeeds, so AddRemotePlayer takes its accepting path
  // without any window.
  bool AvatarExists(std::u16string_view) override { return false; }
  bool CreateAvatar(std::u16string_view) override { return true; }
  void DestroyAvatar(std::u16string_view) override {}
};

// The hooks are handed over with each call and hold no state, so a local object is enough; what
// lasts is the entry in the state's roster.
void AddPlayers(client::ClientState& state, std::initializer_list<std::u16string_view> names) {
  CountingRoster hooks;
  for (std::u16string_view name : names) protocol::AddRemotePlayer(name, state.connection.roster, hooks);
}

void AddThreePlayers(client::ClientState& state) { AddPlayers(state, {u"a", u"b", u"c"}); }

// Rows that set neither ping nor fps show a new state's values, 0 and 60. The player count is the
// remote entries plus one for the local player.
const TitleRow kTitleRows[] = {
    {"the first title of a normal start", [](client::ClientState& s) { s.statusText = net::kConnectedStatus; },
     u"\U0001F3D3Ping: 0 | Status: Client Connected! | ID:  | FPS: 60 | Players: 1"},
    {"no status yet: Status: runs straight into ID:", [](client::ClientState&) {},
     u"\U0001F3D3Ping: 0 | Status:  | ID:  | FPS: 60 | Players: 1"},
    {"three remote players make four", AddThreePlayers, u"\U0001F3D3Ping: 0 | Status:  | ID:  | FPS: 60 | Players: 4"},
    {"every field set",
     [](client::ClientState& s) {
       s.ping = 38;
       s.statusText = net::kDisconnectedStatus;
       s.username = u"qX7";
       s.fps = 240;
       AddPlayers(s, {u"a"});
     },
     u"\U0001F3D3Ping: 38 | Status: Client Disconnected! | ID: qX7 | FPS: 240 | Players: 2"},
    {"a stalled Ping shows its wait in the ping's place",
     [](client::ClientState& s) {
       s.ping = 17;
       // The wait takes precedence: the title reads 1034 and the 17 appears nowhere.
       s.pingWait = 1034;
       s.statusText = net::kConnectedStatus;
     },
     u"\U0001F3D3Ping: 1034 | Status: Client Connected! | ID:  | FPS: 60 | Players: 1"},
    {"a negative ping and fps 0",
     [](client::ClientState& s) {
       s.ping = -5;
       s.fps = 0;
     },
     u"\U0001F3D3Ping: -5 | Status:  | ID:  | FPS: 0 | Players: 1"},
    {"32-bit extremes",
     [](client::ClientState& s) {
       // INT_MIN has no positive counterpart in 32 bits, so a conversion that simply negated the
       // number before writing its digits would overflow here.
       s.ping = INT_MIN;
       s.fps = INT_MAX;
     },
     u"\U0001F3D3Ping: -2147483648 | Status:  | ID:  | FPS: 2147483647 | Players: 1"},
};

TEST(StatusTitle, ConcatenatesTheTenPiecesAndRecognisesExactlyThatTitleInPlace) {
  for (const TitleRow& row : kTitleRows) {
    SCOPED_TRACE(row.what);
    client::ClientState state;
    row.set(state);
    EXPECT_EQ(ui::StatusTitle(state), row.title);
    EXPECT_TRUE(ui::StatusTitleReads(row.title, state));

    const std::u16string_view title = row.title;
    const std::size_t last_digit = title.find_last_of(u"0123456789");
    std::u16string one_digit_off = row.title;
    // The last digit belongs to the player count. It moves up by one, with 9 going to 0, so this
    // near miss keeps the right length and differs in one character: "Players: 4" becomes
    // "Players: 5".
    one_digit_off[last_digit] = one_digit_off[last_digit] == u'9' ? u'0' : static_cast<char16_t>(title[last_digit] + 1);
    // The near misses are too short, too long or of equal length, so neither a prefix match nor a
    // length check alone gets through them.
    const std::u16string near_misses[] = {std::u16string(title.substr(0, title.size() - 1)),
                                          std::u16string(row.title).append(u"0"),
                                          std::u16string(row.title).append(u" "),
                                          one_digit_off,
                                          std::u16string(title.substr(0, title.find(u" | FPS"))),
                                          u"",
                                          u"Form3"};
    for (const std::u16string& caption : near_misses) {
      EXPECT_FALSE(ui::StatusTitleReads(caption, state)) << testing::PrintToString(caption);
    }
  }
}

TEST(StatusTitle, ARefreshWithNothingChangedLeavesTheWindowUntouched) {
  HeadlessClient game;
  app::GameWindow& window = game.Window();
  game.State().ping = 12;
  window.RefreshStatusTitle();
  // Read after the first refresh, which may write because the ping has just changed; the two that
  // follow have nothing new to show.
  const std::uint64_t writes = window.CaptionWrites();
  window.RefreshStatusTitle();
  window.RefreshStatusTitle();
  EXPECT_EQ(window.CaptionWrites(), writes);

  // Every idle dispatch tick refreshes the title; between samples none of them writes it.
  game.Activate();
  game.RunForMs(1000);
  const std::uint64_t after_sample = window.CaptionWrites();
  // Starting right after the sample at 1,000 ms, this ends at 1,900 ms, short of the next one.
  game.RunForMs(900);
  EXPECT_EQ(window.CaptionWrites(), after_sample);
}

TEST(FrameRateSampler, CountsTheFramesOfEachSecond) {
  HeadlessClient game;
  for (int second = 1; second <= 3; ++second) {
    SCOPED_TRACE(second);
    game.RunForMs(999);
    // The sixtieth frame falls on the full second, so at 999 ms there are 59.
    EXPECT_EQ(game.State().frameCount, 59) << "no sample before the second is full";
    game.RunForMs(1);
    EXPECT_EQ(game.State().fps, 60);
    // A new state already has fps at 60, so in the first second it is this zero that proves a
    // sample was taken, and taken after the sixtieth frame was counted.
    EXPECT_EQ(game.State().frameCount, 0);
    EXPECT_NE(game.Window().Caption().find(u" | FPS: 60 | "), std::u16string::npos);
  }
}

// Stopped while the connection is down, the sampler starts its count afresh when the connection
// is back: otherwise the first sample would count every frame of the pause, and the local
// avatar, whose step is divided by the rate, would crawl for that second.
TEST(FrameRateSampler, AfterAPauseTheFirstSampleIsATrueRate) {
  HeadlessClient game;
  ASSERT_TRUE(game.AcceptConnection());
  game.RunForMs(1000);
  game.Window().frameRateSampler->SetEnabled(false);
  game.RunForMs(3000);
  // Three seconds of 60 frames each, none of them taken away by a sample.
  EXPECT_EQ(game.State().frameCount, 180) << "frames go on being counted while nothing samples them";

  // The call switches the sampler back on. Had the old count been kept, the first sample would
  // read 180 + 60 = 240 instead of 60.
  net::OnSocketError(game.Window().Connection(), platform::wsa::kWouldBlock);  // an idle pump on the live connection
  EXPECT_TRUE(game.Window().frameRateSampler->Enabled());
  game.RunForMs(999);
  EXPECT_EQ(game.State().fps, 60) << "a restart starts a fresh full second";
  game.RunForMs(1);
  EXPECT_EQ(game.State().fps, 60);

  const int left = game.Window().localAvatar->Left();
  game.State().movement.moveRight = true;
  play::RunFrame(game.Window().Scene());
  // The step is 3 pixels at 60 frames a second; since it is divided by the rate, a false 240 would
  // cut it to a quarter.
  EXPECT_EQ(game.Window().localAvatar->Left(), left + 3) << "the avatar keeps its full speed";
}

TEST(FrameRateSampler, SwitchingItOnWhileItRunsDoesNotMoveItsSamples) {
  HeadlessClient game;
  game.RunForMs(500);
  game.Window().frameRateSampler->SetEnabled(true);
  game.Activate();  // activation switches it on too
  // 500 + 500 ms make the first full second. Had either switch restarted the interval, no sample
  // would be due before 1,500 ms and frameCount would stand at 60.
  game.RunForMs(500);
  EXPECT_EQ(game.State().frameCount, 0) << "sampled on the original second";
  EXPECT_EQ(game.State().fps, 60);
}

}  // namespace
