// A server name is looked up off the loop's thread: the game goes on while the look-up hangs,
// the connect follows the answer, a look-up that finds nothing is a failed attempt, and a retry
// while a look-up is under way starts no second one. Headless on a virtual clock, with look-ups
// answered by the test, or never; the last case looks localhost up for real.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/headless_client_helpers.h"
#include "tests/support/scripted_resolver.h"

namespace {

constexpr std::uint16_t kD = 0x44, kE = 0x45;
constexpr std::u16string_view kTitleWhileLookingUp = u"\U0001F3D3Ping: 0 | Status:  | ID:  | FPS: 60 | Players: 1";

// The scripted server under a name, looked up by `resolver` (the system's when null).
app::ClientSettings NamedServer(platform::HostResolver* resolver, std::u16string name = u"game.example") {
  app::ClientSettings settings;
  settings.host = std::move(name);
  settings.resolver = resolver;
  return settings;
}

// A key as the window system delivers it: an input event of the loop.
void PostKey(HeadlessClient& game, std::uint16_t key, bool down) {
  game.loop.PostInput([&game, key, down] { down ? game.Window().KeyDown(key, key) : game.Window().KeyUp(key, key); });
}

void PressE(HeadlessClient& game) {
  PostKey(game, kE, true);
  PostKey(game, kE, false);
  game.RunForMs(1);
}

class NameLookUp : public testing::Test {
 protected:
  bool Closed() { return !game_.Window().socket->Active() && game_.State().statusText == kDisconnected; }

  ScriptedResolver resolver_;  // outlives the client, as a worker thread does
  HeadlessClient game_{NamedServer(&resolver_)};
};

TEST_F(NameLookUp, WhileTheLookUpHangsTheWindowShowsTheStatusTitleAndKeysFramesAndRetriesGoOn) {
  EXPECT_EQ(resolver_.asked, std::vector<std::string>{"game.example"});
  EXPECT_TRUE(game_.Window().socket->Active());
  EXPECT_EQ(game_.Window().Caption(), kTitleWhileLookingUp);
  game_.Activate();

  const int left = game_.Window().localAvatar->Left();
  PostKey(game_, kD, true);
  game_.RunForMs(2000);
  PostKey(game_, kD, false);
  PressE(game_);
  PressE(game_);
  game_.RunForMs(10'000);

  EXPECT_GT(game_.Window().localAvatar->Left(), left + 100) << "the avatar walked for 2 s";
  EXPECT_EQ(game_.State().fps, 60) << "every frame came";
  EXPECT_EQ(CountLogged(game_, kReconnecting), 2u);
  EXPECT_EQ(resolver_.asked.size(), 1u) << "a retry while the look-up is under way starts no second one";
  EXPECT_EQ(game_.State().statusText, u"");
  EXPECT_TRUE(game_.Window().socket->Active());
  EXPECT_FALSE(game_.Window().reconnectTimer->Enabled()) << "nothing failed: no retries";
  EXPECT_FALSE(game_.server.Accept(0));
  EXPECT_TRUE(game_.errors.empty());
}

TEST(NameLookUpAnswer, ReachesTheConnectAtTheLoopsNextPassBeforeAndAfterActivation) {
  for (const bool activated : {false, true}) {
    SCOPED_TRACE(activated ? "activated" : "before the first activation");
    ScriptedResolver resolver;
    HeadlessClient game{NamedServer(&resolver)};
    if (activated) game.Activate();
    game.RunForMs(1000);
    // The answer as a worker thread gives it: posted to the loop's inbox.
    game.loop.Inbox()->Post([&resolver] { resolver.AnswerNext({LoopbackAddress()}); });
    const auto answered = [&resolver] { return resolver.OpenLookUps() == 0; };
    EXPECT_LE(MsUntil(game, answered, 100), 17);
    ASSERT_TRUE(game.AcceptConnection());
    if (!activated) game.Activate();
    ASSERT_TRUE(game.server.Send("{\"Type\":\"Login\"}\r\n"));
    std::string reply;
    ASSERT_TRUE(RunUntilServerReads(game, "{\"Type\": \"PlayerConnect\"", reply));
    EXPECT_EQ(reply, LoginReply(game));
    EXPECT_EQ(game.State().statusText, kConnected);
  }
}

TEST_F(NameLookUp, ALookUpThatFindsNothingIsAFailedAttemptAndTheRetryLooksUpAgain) {
  game_.Activate();
  game_.RunForMs(500);
  ASSERT_TRUE(resolver_.AnswerNext({}));
  const auto closed = [&] { return Closed(); };
  EXPECT_LE(MsUntil(game_, closed, 100), 17) << "the next pump finds no connection";
  EXPECT_TRUE(game_.Window().reconnectTimer->Enabled());
  EXPECT_EQ(CountLogged(game_, "Could not connect: no address found for game.example (10057)"), 1u);

  const auto retried = [&] { return CountLogged(game_, kReconnecting) == 1; };
  EXPECT_NEAR(MsUntil(game_, retried, 3100), 3000, 17);
  EXPECT_EQ(resolver_.asked.size(), 2u) << "a new socket, a new look-up";
  ASSERT_TRUE(resolver_.AnswerNext({LoopbackAddress()}));
  EXPECT_TRUE(game_.AcceptConnection());
}

TEST_F(NameLookUp, RetriesAfterALossWhileTheNewLookUpHangsStartNoSecondOne) {
  game_.Activate();
  ASSERT_TRUE(resolver_.AnswerNext({LoopbackAddress()}));
  ASSERT_TRUE(game_.AcceptConnection());
  game_.server.Reset();
  const auto closed = [&] { return Closed(); };
  ASSERT_GE(MsUntil(game_, closed, 5000), 0);

  // The first retry opens a socket whose look-up never answers; the ticks and E after it only
  // log and pump.
  game_.RunForMs(3000);
  ASSERT_EQ(CountLogged(game_, kReconnecting), 1u);
  ASSERT_EQ(resolver_.asked.size(), 2u);
  PressE(game_);
  game_.RunForMs(6000);
  EXPECT_EQ(CountLogged(game_, kReconnecting), 4u);
  EXPECT_EQ(resolver_.asked.size(), 2u);
  EXPECT_EQ(resolver_.OpenLookUps(), 1u);
  EXPECT_EQ(game_.State().statusText, kDisconnected);
  EXPECT_TRUE(game_.Window().socket->Active());

  ASSERT_TRUE(resolver_.AnswerNext({LoopbackAddress()}));
  EXPECT_TRUE(game_.AcceptConnection());
}

TEST(NameLookUpEnd, DestroyingTheClientWithALookUpUnderWayLeavesTheAnswerNothingToTouch) {
  ScriptedResolver resolver;
  {
    HeadlessClient game{NamedServer(&resolver)};
    game.Activate();
    game.RunForMs(100);
  }
  EXPECT_TRUE(resolver.AnswerNext({LoopbackAddress()}));
}

TEST(SystemLookUp, LocalhostIsLookedUpInAWorkerThreadAndReachesTheServer) {
  HeadlessClient game{NamedServer(nullptr, u"localhost")};
  game.Activate();
  // The worker is a real thread: each step waits a little for the connection, on the listener.
  bool accepted = false;
  for (int step = 0; step < 3000 && !accepted; ++step) {
    game.RunForMs(1);
    accepted = game.server.Accept(10);
  }
  ASSERT_TRUE(accepted);
  ASSERT_TRUE(game.server.Send("{\"Type\":\"Login\"}\r\n"));
  std::string reply;
  ASSERT_TRUE(RunUntilServerReads(game, "{\"Type\": \"PlayerConnect\"", reply));
  EXPECT_EQ(reply, LoginReply(game));
}

}  // namespace
