// One dispatch tick at a time, on the protocol code alone: which lines are acted on, in what
// order, and what happens to lines that are not whole objects or not whole lines yet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "recording_hooks.h"

namespace {

using Lines = std::vector<std::string>;

// Expected log entries and replies are compared character for character, so the spacing counts:
// the request has no space after its colon, the reply has one after each.
const std::string kLogin = "{\"Type\":\"Login\"}";
const std::string kReply = "{\"Type\": \"PlayerConnect\", \"Username\": \"xY1\"}";

std::u16string Text(const std::string& utf8) { return platform::FromUtf8(utf8); }

// "nobody" is not a known player, so the PlayerTick is refused. The first Login is answered before
// that, and the second is thrown away with the rest of the whole lines.
TEST(Dispatch, ARefusalEndsTheTickAndDiscardsTheLinesAfterIt) {
  DispatchFixture d;
  const std::string refused = "{\"Type\":\"PlayerTick\",\"Username\":\"nobody\",\"X\":1,\"Y\":2}";
  d.receiveBuffer = Text(kLogin + "\r\n" + refused + "\r\n" + kLogin + "\r\n");
  d.Tick();
  // Two entries, not three: the refused line is logged although it is not acted on, while the
  // Login behind it does not even reach the log.
  EXPECT_EQ(d.hooks.logged, (Lines{kLogin, refused}));
  EXPECT_EQ(d.hooks.sent, Lines{kReply});
  EXPECT_TRUE(d.receiveBuffer.empty());
  EXPECT_EQ(d.hooks.pumps, 1);
  d.Tick();
  EXPECT_EQ(d.hooks.sent, Lines{kReply}) << "the discarded line does not come back";
}

// `between` stands between two Logins, and `logged` is what the tick must then log, empty lines
// included.
struct LineEndCase {
  const char* name;
  std::string between;
  Lines logged;
};

// CR LF counts as one line end, but LF CR as two: the LF ends the first Login, and the CR after it
// ends an empty line, which is logged as "".
TEST(Dispatch, LinesEndAtCrLfAtALoneCrOrAtALoneLf) {
  const LineEndCase cases[] = {
      {"CR LF", "\r\n", {kLogin, kLogin}},
      {"lone LF", "\n", {kLogin, kLogin}},
      {"lone CR", "\r", {kLogin, kLogin}},
      {"LF CR ends two lines", "\n\r", {kLogin, "", kLogin}},
  };
  for (const LineEndCase& test : cases) {
    SCOPED_TRACE(test.name);
    DispatchFixture d;
    // The closing CR LF makes the second Login a whole line in every case. A lone CR at the very
    // end would leave it waiting for a possible LF.
    d.receiveBuffer = Text(kLogin + test.between + kLogin + "\r\n");
    d.Tick();
    EXPECT_EQ(d.hooks.logged, test.logged);
    EXPECT_EQ(d.hooks.sent, (Lines{kReply, kReply}));
  }
}

TEST(Dispatch, EveryLoginOfATickIsAnsweredInThatTick) {
  DispatchFixture d;
  d.receiveBuffer = Text(kLogin + "\r\n" + kLogin + "\r\n" + kLogin + "\r\n");
  d.Tick();
  EXPECT_EQ(d.hooks.sent, (Lines{kReply, kReply, kReply}));
  // The tick works through all the whole lines it holds and pumps once, not once per line.
  EXPECT_EQ(d.hooks.pumps, 1);
}

struct KindCase {
  std::string line;
  std::size_t replies;
  int pongs;
};

// Case and spaces count in both the member name and its value, and the last of two "Type" members
// wins. The reader still accepts single quotes, missing quotes and words after the closing brace.
TEST(Dispatch, TheTypeIsMatchedExactlyAndReadLeniently) {
  const KindCase cases[] = {
      {"{\"Type\": \"login\"}", 0, 0},
      {"{\"type\": \"Login\"}", 0, 0},
      {"{\"Type\": \"Login \"}", 0, 0},
      {"{\"Type\":\"Ping\",\"Type\":\"Login\"}", 1, 0},
      {"{\"Type\":\"Login\",\"Type\":\"Ping\"}", 0, 0},
      {"{\"Type\":\"Login\"} trailing words", 1, 0},
      {"{Type: 'Login'}", 1, 0},
      {"{\"Type\": Login}", 1, 0},
      {"{\"Type\":\"Pong\",\"epoc\":\"5\"}", 0, 1},
      {"{\"Type\":\"PlayerConnect\"", 0, 0},  // unfinished: the reader refuses it
      {"{}", 0, 0},
  };
  for (const KindCase& test : cases) {
    SCOPED_TRACE(test.line);
    DispatchFixture d;
    d.receiveBuffer = Text(test.line + "\r\n");
    d.Tick();
    // Each line is logged as it came, whether or not its type is known.
    EXPECT_EQ(d.hooks.logged, Lines{test.line});
    EXPECT_EQ(d.hooks.sent.size(), test.replies);
    EXPECT_EQ(d.hooks.pongs, test.pongs);
    // The unfinished PlayerConnect line must not add a player either.
    EXPECT_TRUE(d.playerNames.empty());
  }
}

// The string "120" is read as 120 and the number 80.5 as 80.
TEST(Dispatch, CoordinatesAreReadAsIntegersWhateverTheirJsonType) {
  DispatchFixture d;
  d.hooks.avatars = {u"zK4"};
  d.playerNames = {u"zK4"};
  // Positions are a flat list with two numbers per name, X then Y, in the order of `playerNames`.
  // One name therefore needs two entries.
  d.playerPositions = {0, 0};
  d.receiveBuffer = Text("{\"Type\":\"PlayerTick\",\"Username\":\"zK4\",\"X\":\"120\",\"Y\":80.5}\r\n");
  d.Tick();
  EXPECT_EQ(d.playerPositions, (std::vector<std::int32_t>{120, 80}));
}

// The echo carries xY1, the name our own login reply gives, and no such player is in
// `playerNames`. It is refused like any unknown player, so the Login behind it is neither logged
// nor answered.
TEST(Dispatch, AnEchoOfOurOwnReportIsRefused) {
  DispatchFixture d;
  const std::string echo = "{\"Type\": \"PlayerTick\", \"Username\": \"xY1\", \"X\": 56, \"Y\": 200}";
  d.receiveBuffer = Text(echo + "\r\n" + kLogin + "\r\n");
  d.Tick();
  EXPECT_EQ(d.hooks.logged, Lines{echo});
  EXPECT_TRUE(d.hooks.sent.empty());
}

// What the tick does with lines that hold no JSON object: each is logged and skipped.
TEST(Dispatch, ALineWithoutAnObjectIsLoggedAndSkipped) {
  // Some of these are valid JSON, such as [1, 2] and 42, but not objects. The bare and the quoted
  // word Login must not pass for a login request.
  const std::string lines[] = {"not json {", "", "   ", "[1, 2]", "\"Login\"", "42", "Login", "{\"Type\":", "\x01"};
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    DispatchFixture d;
    d.receiveBuffer = Text(line + "\r\n" + kLogin + "\r\n");
    d.Tick();
    // This is the difference from a refusal: the Login after the bad line is still handled in the
    // same tick.
    EXPECT_EQ(d.hooks.logged, (Lines{line, kLogin}));
    EXPECT_EQ(d.hooks.sent, Lines{kReply}) << "the tick goes on with the next line";
    EXPECT_TRUE(d.receiveBuffer.empty());
    EXPECT_EQ(d.hooks.pumps, 1);
  }
}

TEST(Dispatch, AnUnfinishedLineWaitsForTheRestOfItAcrossPumps) {
  DispatchFixture d;
  d.receiveBuffer = Text("{\"Ty");
  d.hooks.arriving = {u"pe\":\"Lo", u"", u"gin\"", u"}", u"\r", u"\n"};
  // A tick handles its lines first and pumps last, so a piece is seen one tick after it arrives.
  // Six pieces need six pumps: the fifth brings the CR, the sixth tick waits on it and pumps the
  // LF, and the seventh logs the line. The empty piece is a pump that brings nothing.
  for (int tick = 0; tick < 7; ++tick) d.Tick();
  EXPECT_EQ(d.hooks.logged, Lines{kLogin}) << "logged once, whole";
  EXPECT_EQ(d.hooks.sent, Lines{kReply});
  EXPECT_TRUE(d.receiveBuffer.empty());
}

// If the CR ended the line at once, the LF arriving with the next pump would end a second, empty
// line.
TEST(Dispatch, AFinalCrWaitsToSeeWhetherAnLfFollows) {
  DispatchFixture d;
  d.receiveBuffer = Text(kLogin + "\r");
  d.hooks.arriving = {Text("\n" + kLogin + "\r\n")};
  d.Tick();
  EXPECT_TRUE(d.hooks.logged.empty());
  d.Tick();
  EXPECT_EQ(d.hooks.logged, (Lines{kLogin, kLogin})) << "no empty line from the CR LF split between pumps";
}

// A refusal discards the whole lines behind it, here one Login, but keeps the unfinished tail. The
// next pump completes that tail to a Login, which accounts for the single reply.
TEST(Dispatch, TheStartOfALineStillArrivingOutlivesARefusal) {
  DispatchFixture d;
  const std::string refused = "{\"Type\":\"PlayerRemove\",\"Username\":\"nobody\"}";
  d.receiveBuffer = Text(refused + "\r\n" + kLogin + "\r\n{\"Type\":\"Lo");
  d.hooks.arriving = {Text("gin\"}\r\n")};
  d.Tick();
  EXPECT_TRUE(d.hooks.sent.empty());
  d.Tick();
  EXPECT_EQ(d.hooks.sent, Lines{kReply});
}

struct UnfinishedCase {
  std::size_t length;
  bool kept;
};

TEST(Dispatch, AConnectionLostDuringTheTickTakesTheUnfinishedLineWithIt) {
  DispatchFixture f;
  // The login reply fails and the connection is lost while the tick runs: the start of a line
  // from the old connection must not run on into the first line of the next one.
  f.hooks.on_send = [&f] { protocol::DropUnfinishedLine(f.receiveBuffer); };
  f.receiveBuffer = u"{\"Type\":\"Login\"}\r\n{\"Type\":\"Pi";
  f.Tick();
  EXPECT_EQ(f.hooks.sent.size(), 1u);
  EXPECT_EQ(f.receiveBuffer, u"");
}

// The limit itself is still allowed: 1048576 characters are kept, and one more is dropped.
TEST(Dispatch, AnUnfinishedLineBeyondAMebibyteIsDroppedWithALogLine) {
  const UnfinishedCase cases[] = {{protocol::kMaxUnfinishedLine, true}, {protocol::kMaxUnfinishedLine + 1, false}};
  for (const UnfinishedCase& test : cases) {
    SCOPED_TRACE(test.length);
    DispatchFixture d;
    // The whole line in front shows that an overlong tail does not stop finished lines from being
    // answered.
    d.receiveBuffer = Text(kLogin + "\r\n") + std::u16string(test.length, u'x');
    d.Tick();
    EXPECT_EQ(d.hooks.sent, Lines{kReply});
    if (test.kept) {
      EXPECT_EQ(d.hooks.logged, Lines{kLogin});
      // The kept tail is untouched, so later input can still complete it.
      EXPECT_EQ(d.receiveBuffer.size(), test.length);
    } else {
      EXPECT_EQ(d.hooks.logged, (Lines{kLogin, "Dropped an unfinished line of 1048577 characters"}));
      EXPECT_TRUE(d.receiveBuffer.empty());
    }
  }
}

// The pump must not depend on there being lines to handle, or an empty buffer could never be
// filled.
TEST(Dispatch, AnEmptyBufferStillPumps) {
  DispatchFixture d;
  d.Tick();
  EXPECT_TRUE(d.hooks.logged.empty());
  EXPECT_EQ(d.hooks.pumps, 1);
}

}  // namespace
