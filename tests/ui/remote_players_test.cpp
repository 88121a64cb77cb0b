// Remote players: "PlayerConnect", "PlayerRemove" and "PlayerTick" through whole dispatch ticks
// of the headless client, with real avatars in the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/avatar_names.h"
#include "app/dispatch_hooks.h"
#include "tests/support/headless_client_helpers.h"
#include "text/codepage.h"
#include "play/frame_step.h"
#include "protocol/decimal_text.h"
#include "ui/remote_avatars.h"
#include "tests/support/roster_views.h"

namespace {

using Positions = std::vector<std::int32_t>;

// Puts server lines straight into the client's receive buffer, runs one dispatch tick and checks
// where a remote player leaves its marks: the roster's names and targets, the avatar in the
// window, the log and the player count in the title. Since Dispatch goes round the socket, a test
// opens a connection just where it has to read a reply. An entry and its avatar are made and
// removed together, while a position sets only the entry's target, which later frames make the
// avatar follow.
std::string Connect(const std::string& name) { return "{\"Type\":\"PlayerConnect\",\"Username\":\"" + name + "\"}"; }
std::string Remove(const std::string& name) { return "{\"Type\":\"PlayerRemove\",\"Username\":\"" + name + "\"}"; }
// The name goes in unescaped, as in Connect and Remove, so it must hold no quote or backslash. The
// coordinates are bare JSON numbers.
std::string Tick(const std::string& name, long long x, long long y) {
  return "{\"Type\":\"PlayerTick\",\"Username\":\"" + name + "\",\"X\":" + std::to_string(x) +
         ",\"Y\":" + std::to_string(y) + "}";
}
// Put after a line under test as a probe: its log entry, or its reply on a live connection, shows
// that the tick went on past that line.
const std::string kLogin = "{\"Type\":\"Login\"}";

// One dispatch tick of the whole client over `lines`, each given its CR LF.
void Dispatch(HeadlessClient& game, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  // Assigns the buffer rather than adding to it, so whatever an earlier tick left there is gone.
  game.State().connection.receiveBuffer = text::FromUtf8(text);
  app::RunDispatchTick(game.Window());
}

// The qualified ::Names below is the roster helper; this function's own name hides it from a plain
// lookup here.
std::vector<std::string> Names(const client::ClientState& state) {
  std::vector<std::string> names;
  for (const std::u16string& name : ::Names(state.connection.roster)) names.push_back(text::ToUtf8(name));
  return names;
}

// The title counts the local player too, so `players` is the number of remote ones plus one.
// Matching the label with the number keeps 12 from passing for 2.
bool TitleCounts(HeadlessClient& game, int players) {
  return game.Window().Caption().ends_with(u"| Players: " + protocol::DecimalText(players));
}

TEST(Roster, AConnectAddsAHiddenAvatarAtTheTopLeftAndAnEntryAimedThere) {
  HeadlessClient game;
  // Compared as a difference, so the test does not depend on how many components the window has of
  // its own.
  const std::size_t components = game.Window().ComponentCount();
  Dispatch(game, {Connect("zK4")});

  const platform::Shape* avatar = client::FindAvatar(game.Window(), u"zK4");
  ASSERT_NE(avatar, nullptr);
  EXPECT_EQ(avatar->Name(), u"Player_zK4");
  EXPECT_FALSE(avatar->Visible());
  EXPECT_EQ(avatar->Parent(), &game.Window());
  EXPECT_EQ(avatar->Left(), 0);
  EXPECT_EQ(avatar->Top(), 0);
  EXPECT_EQ(avatar->Width(), 65);
  EXPECT_EQ(avatar->Height(), 65);
  EXPECT_EQ(game.Window().ComponentCount(), components + 1);
  EXPECT_EQ(Names(game.State()), std::vector<std::string>{"zK4"});
  // Targets lists x and y in turn, entry after entry in roster order, so one entry gives two
  // numbers.
  EXPECT_EQ(Targets(game.State().connection.roster), (Positions{0, 0}));
  // The whole log is compared: the received line comes first, then the message its handling adds.
  EXPECT_EQ(game.log, (std::vector<std::string>{Connect("zK4"), "PLAYER HAS CONNECTED: Player_zK4"}));
  EXPECT_TRUE(TitleCounts(game, 2));
}

TEST(Roster, ASecondConnectForTheSameNameInAnyCaseIsRefusedSilently) {
  for (const char* again : {"zK4", "ZK4", "zk4"}) {
    SCOPED_TRACE(again);
    HeadlessClient game;
    // Needed for the Login line, whose reply is read from the server's end below.
    ASSERT_TRUE(game.AcceptConnection());
    Dispatch(game, {Connect("zK4")});
    // Taken after the first connect, so an avatar made by the second one would show as a
    // difference.
    const std::size_t components = game.Window().ComponentCount();
    game.log.clear();

    // Both lines go through one tick, so a refusal that gave up on the rest of the buffer would
    // lose the Login.
    Dispatch(game, {Connect(again), kLogin});

    EXPECT_EQ(game.log, (std::vector<std::string>{Connect(again), kLogin})) << "no connect line";
    EXPECT_EQ(game.Window().ComponentCount(), components);
    EXPECT_EQ(Names(game.State()), std::vector<std::string>{"zK4"});
    std::string reply;
    EXPECT_TRUE(game.server.ReadLine(reply)) << "the line after the refused one is still handled";
  }
}

TEST(Roster, RemovingTheMiddleEntryKeepsTheOthersWithTheirOwnTargets) {
  HeadlessClient game;
  Dispatch(game, {Connect("aA1"), Connect("bB2"), Connect("cC3"), Tick("aA1", 10, 11), Tick("bB2", 20, 21),
                  Tick("cC3", 30, 31)});
  ASSERT_EQ(Targets(game.State().connection.roster), (Positions{10, 11, 20, 21, 30, 31}));

  Dispatch(game, {Remove("bB2")});

  EXPECT_EQ(Names(game.State()), (std::vector<std::string>{"aA1", "cC3"}));
  // The third entry moves up to the second place and must bring 30, 31 along; names and targets
  // falling out of step would leave it with 20, 21.
  EXPECT_EQ(Targets(game.State().connection.roster), (Positions{10, 11, 30, 31}));
  EXPECT_EQ(client::FindAvatar(game.Window(), u"bB2"), nullptr);
  EXPECT_NE(client::FindAvatar(game.Window(), u"cC3"), nullptr);
  EXPECT_EQ(CountLogged(game, "PLAYER HAS DISCONNECTED: Player_bB2"), 1u);
  // Two remote players are left, and the local one makes three.
  EXPECT_TRUE(TitleCounts(game, 3));
}

TEST(Roster, RemovingANameWithoutAvatarIsLoggedAndRefused) {
  HeadlessClient game;
  Dispatch(game, {Connect("aA1")});
  game.log.clear();
  Dispatch(game, {Remove("nO0")});
  // The disconnect message is written although no such avatar exists; what is refused is the
  // change to the roster.
  EXPECT_EQ(game.log, (std::vector<std::string>{Remove("nO0"), "PLAYER HAS DISCONNECTED: Player_nO0"}));
  EXPECT_EQ(Names(game.State()), std::vector<std::string>{"aA1"});
}

// Avatars are found ignoring the case of A-Z; an entry goes with its avatar, so a removal in
// another case leaves no entry behind to be counted, refused or stop the frames drawing others.
TEST(Roster, ARemovalInAnotherCaseTakesTheEntryWithTheAvatar) {
  HeadlessClient game;
  // All four lines run in one tick, so the removal meets entries made moments before by the same
  // buffer.
  Dispatch(game, {Connect("abc"), Connect("Zoe"), Tick("Zoe", 300, 100), Remove("ABC")});
  EXPECT_EQ(client::FindAvatar(game.Window(), u"abc"), nullptr);
  EXPECT_EQ(Names(game.State()), std::vector<std::string>{"Zoe"});
  EXPECT_EQ(Targets(game.State().connection.roster), (Positions{300, 100}));
  EXPECT_TRUE(TitleCounts(game, 2));

  // Calls the frame step directly, without the clock: 60 frames take the avatar from 0 to beyond
  // 250 of the 300 pixels to its target.
  for (int frame = 0; frame < 60; ++frame) play::RunFrame(game.Window().Scene());
  const platform::Shape* zoe = client::FindAvatar(game.Window(), u"Zoe");
  ASSERT_NE(zoe, nullptr);
  EXPECT_GT(zoe->Left(), 250) << "Zoe glides towards her target";
  // An avatar is 65 pixels square, so an offset of 32 is its middle pixel, clear of the edges.
  EXPECT_EQ(game.Window().GetCanvas().PixelAt(zoe->Left() + 32, zoe->Top() + 32), 0xFFFF00u) << "and is drawn";

  game.log.clear();
  // The tick for "ABC" leaves only its own line in the log, as no entry has exactly that name. The
  // one for "abc" adds "1 2", abc being the second of two entries after Zoe.
  Dispatch(game, {Connect("abc"), Tick("ABC", 7, 8), Tick("abc", 5, 6), Remove("abc")});
  EXPECT_EQ(game.log,
            (std::vector<std::string>{Connect("abc"), "PLAYER HAS CONNECTED: Player_abc", Tick("ABC", 7, 8),
                                      Tick("abc", 5, 6), "1 2", Remove("abc"), "PLAYER HAS DISCONNECTED: Player_abc"}))
      << "a position goes only to the entry of exactly its name";
  EXPECT_EQ(Names(game.State()), std::vector<std::string>{"Zoe"});
  EXPECT_TRUE(game.errors.empty());
}

TEST(Roster, ATickAimsItsPlayersEntryAndLogsItsPlace) {
  HeadlessClient game;
  Dispatch(game, {Connect("aA1"), Connect("bB2")});
  game.log.clear();
  // Counts writes rather than comparing text, so writing the same title again would be noticed
  // too.
  const std::size_t title_writes = game.Window().CaptionWrites();
  Dispatch(game, {Tick("bB2", 300, 120)});
  EXPECT_EQ(game.log, (std::vector<std::string>{Tick("bB2", 300, 120), "1 2"}));
  EXPECT_EQ(Targets(game.State().connection.roster), (Positions{0, 0, 300, 120}));
  const platform::Shape* avatar = client::FindAvatar(game.Window(), u"bB2");
  EXPECT_EQ(avatar->Left(), 0) << "only the frames move the avatar";
  EXPECT_EQ(game.Window().CaptionWrites(), title_writes) << "a tick leaves the title alone";
}

TEST(Roster, AnEmptyOrMissingNameMakesTheAvatarPlayer_) {
  // An empty name and an absent field must come out alike: an entry named "" whose avatar carries
  // the bare prefix.
  for (const std::string& line : {Connect(""), std::string("{\"Type\":\"PlayerConnect\"}")}) {
    SCOPED_TRACE(line);
    HeadlessClient game;
    Dispatch(game, {line});
    const platform::Shape* avatar = client::FindAvatar(game.Window(), u"");
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->Name(), u"Player_");
    EXPECT_EQ(Names(game.State()), std::vector<std::string>{""});
    EXPECT_EQ(CountLogged(game, "PLAYER HAS CONNECTED: Player_"), 1u);
  }
}

struct NameCase {
  std::u16string name;
  bool accepted;
};

// A name no window component could carry is refused like a name already taken: nothing is
// created, so a server that repeats the line cannot pile anything up.
TEST(Roster, ANameThatMakesNoComponentNameIsRefused) {
  // The limit applies to the whole component name, so the 7 characters of "Player_" come off it.
  // The last two cases sit on either side of that edge: the longest name that fits, and one
  // character more.
  const std::size_t longest = ui::kMaxComponentName - std::u16string(u"Player_").size();
  const NameCase cases[] = {
      {u"a b", false},
      {u"a.b", false},
      {u"a-b", false},
      {u"x\"y", false},
      {u"\u00e9t\u00e91", true},  // letters beyond ASCII are letters
      {u"9lives", true},          // "Player_" comes first, so a digit may lead the name
      {std::u16string(longest, u'a'), true},
      {std::u16string(longest + 1, u'a'), false},
  };
  for (const NameCase& test : cases) {
    // Cuts the near-limit names to 20 bytes for the trace; the length in brackets still tells them
    // apart.
    SCOPED_TRACE(text::ToUtf8(test.name).substr(0, 20) + " (" + std::to_string(test.name.size()) + ")");
    HeadlessClient game;
    const std::size_t components = game.Window().ComponentCount();
    std::u16string escaped;
    for (char16_t c : test.name) {
      // An unescaped quote would end the JSON string early. Escaped, x"y reaches the name check
      // whole and is refused there, not by the parser.
      if (c == u'"') escaped += u'\\';
      escaped += c;
    }
    game.State().connection.receiveBuffer =
        u"{\"Type\":\"PlayerConnect\",\"Username\":\"" + escaped + u"\"}\r\n" + text::FromUtf8(kLogin) + u"\r\n";
    app::RunDispatchTick(game.Window());

    EXPECT_EQ(game.Window().ComponentCount(), components + (test.accepted ? 1 : 0));
    EXPECT_EQ(game.State().connection.roster.Size(), test.accepted ? 1u : 0u);
    // Accepted, the log holds the connect line, its message and the Login; refused, the message is
    // missing and two remain.
    EXPECT_EQ(game.log.size(), test.accepted ? 3u : 2u) << "the Login after it is handled either way";
    EXPECT_TRUE(game.errors.empty());
    if (test.accepted) {
      EXPECT_NE(client::FindAvatar(game.Window(), test.name), nullptr);
    }
  }
}

}  // namespace
