// Start-up and activation of the whole client, headless on a virtual clock.
#include <gtest/gtest.h>

#include "tests/support/headless_client.h"
#include "text/codepage.h"

namespace {

TEST(Startup, TheFirstTitleAlreadySaysConnectedWithAnEmptyName) {
  HeadlessClient game;
  EXPECT_EQ(game.Window().Caption(), u"\U0001F3D3Ping: 0 | Status: Client Connected! | ID:  | FPS: 60 | Players: 1");
  EXPECT_TRUE(game.log.empty()) << "no SOCKET CONNECTED!: the connect goes on in the background";
}

TEST(Startup, ActivationNamesThePlayerButTheTitleShowsItOnlyAtTheNextRefresh) {
  HeadlessClient game;
  const std::u16string before = game.Window().Caption();
  game.Activate();
  const std::u16string& name = game.State().username;
  // An empty name must stop the test here: the search at the end would then look for "| ID:  |",
  // which the start-up title already holds, and would pass without any refresh.
  ASSERT_EQ(name.size(), 3u);
  EXPECT_EQ(game.Window().Caption(), before);
  EXPECT_TRUE(game.Window().dispatchTimer->Enabled());
  game.RunForMs(1000);  // the first sample refreshes the title
  EXPECT_NE(game.Window().Caption().find(u"| ID: " + name + u" |"), std::u16string::npos);
}

TEST(Startup, ALoginIsAnsweredWithThePlayersName) {
  HeadlessClient game;
  game.Activate();
  ASSERT_TRUE(game.AcceptConnection());
  ASSERT_TRUE(game.server.Send("{\"Type\":\"Login\"}\r\n"));
  std::string reply;
  // The read waits 0 ms, so each look returns at once and the client's loop gets to run between
  // looks.
  ASSERT_TRUE(game.RunUntil([&] { return game.server.ReadLine(reply, 0); }));
  EXPECT_EQ(reply, "{\"Type\": \"PlayerConnect\", \"Username\": \"" + text::ToUtf8(game.State().username) + "\"}");
  // The log holds the received line without its "\r\n", and nothing is logged ahead of it.
  EXPECT_EQ(game.log.front(), "{\"Type\":\"Login\"}");
}

}  // namespace
