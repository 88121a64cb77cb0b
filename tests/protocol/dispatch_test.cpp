// One dispatch tick at a time, on the protocol code alone: which lines are acted on, in what
// order, and what happens to lines that are not whole objects or not whole lines yet.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "recording_hooks.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kLogin = "{\"Type\":\"Login\"}";
const std::string kReply = "{\"Type\": \"PlayerConnect\", \"Username\": \"xY1\"}";

std::u16string Text(const std::string& ascii) { return Widen(ascii); }

// Six lines give seven log entries, because the first connect adds its announcement right after
// its own line. The unknown player's tick, the echo and the repeated connect leave nothing but
// their log lines.
TEST(Dispatch, ARefusedLineCostsOnlyItself) {
  DispatchFixture d;
  const std::string refused = "{\"Type\":\"PlayerTick\",\"Username\":\"nobody\",\"X\":1,\"Y\":2}";
  const std::string echo = "{\"Type\": \"PlayerTick\", \"Username\": \"xY1\", \"X\": 56, \"Y\": 200}";
  const std::string connect = "{\"Type\":\"PlayerConnect\",\"Username\":\"aA1\"}";
  d.receiveBuffer =
      Text(kLogin + "\r\n" + refused + "\r\n" + echo + "\r\n" + connect + "\r\n" + connect + "\r\n" + kLogin + "\r\n");
  d.Tick();
  EXPECT_EQ(d.hooks.logged,
            (Lines{kLogin, refused, echo, connect, "PLAYER HAS CONNECTED: Player_aA1", connect, kLogin}));
  EXPECT_EQ(d.hooks.sent, (Lines{kReply, kReply}));
  EXPECT_EQ(Names(d.roster), std::vector<std::u16string>{u"aA1"});
  EXPECT_TRUE(d.receiveBuffer.empty());
}

// `count` whole lines of `size` bytes each, one per pump, each a PlayerConnect numbered in turn.
std::deque<std::u16string> NumberedLines(std::size_t count, std::size_t size) {
  std::deque<std::u16string> lines;
  for (std::size_t i = 0; i < count; ++i) {
    std::string line = "{\"Type\":\"PlayerConnect\",\"Username\":\"p" + std::to_string(i) + "\",\"pad\":\"";
    line += std::string(size - line.size() - 4, 'x') + "\"}\r\n";
    lines.push_back(Text(line));
  }
  return lines;
}

TEST(Dispatch, ATickTakesWhatIsWaitingUpToItsShareAndTheRestWaitsInOrder) {
  DispatchFixture d;
  constexpr std::size_t kLineSize = 1000;
  // Rounded up, because the line that reaches the limit is still taken whole: a limit of 2500
  // would give (2500 + 999) / 1000 = 3 lines.
  constexpr std::size_t kPerTick = (protocol::kMaxBytesPerTick + kLineSize - 1) / kLineSize;
  d.hooks.arriving = NumberedLines(2 * kPerTick + 10, kLineSize);
  for (std::size_t expected : {kPerTick, 2 * kPerTick, 2 * kPerTick + 10, 2 * kPerTick + 10}) {
    d.Tick();
    ASSERT_EQ(d.roster.Size(), expected);
  }
  for (std::size_t i = 0; i < d.roster.Size(); ++i) {
    ASSERT_EQ(d.roster.Players()[i].name, NumberedPlayer(i)) << "in arrival order";
  }
  // One pump per line, plus the empty ones that end the third and fourth ticks. The first two
  // ticks stop at their byte share instead, without an empty pump.
  EXPECT_EQ(d.hooks.pumps, static_cast<int>(2 * kPerTick + 10 + 2)) << "a tick ends at its first empty pump";
}

struct LineEndCase {
  const char* name;
  // One test puts this between two logins in a single buffer; the other lets it arrive a tick
  // after a login that ended in CR.
  std::string between;
  Lines logged;
};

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
    // CR and LF pair up in that order alone. In LF CR, the LF ends the login and the CR ends an
    // empty line, which is logged but draws no reply.
    d.receiveBuffer = Text(kLogin + test.between + kLogin + "\r\n");
    d.Tick();
    EXPECT_EQ(d.hooks.logged, test.logged);
    EXPECT_EQ(d.hooks.sent, (Lines{kReply, kReply}));
  }
}

struct KindCase {
  std::string line;
  std::size_t replies;
  int pongs;
};

// Letter case counts in name and value, and so does a trailing space in the value. Before that
// comparison the reader is lenient: quotes may be missing, text after the object is ignored, and
// the later of two Type members wins, so Ping then Login gets a reply and Login then Ping gets
// none.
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
    EXPECT_EQ(d.hooks.logged, Lines{test.line});
    EXPECT_EQ(d.hooks.sent.size(), test.replies);
    EXPECT_EQ(d.hooks.pongs, test.pongs);
    EXPECT_EQ(d.roster.Size(), 0u);
  }
}

TEST(Dispatch, CoordinatesAreReadAsIntegersWhateverTheirJsonType) {
  DispatchFixture d;
  // The player must be in the roster first, since a PlayerTick for an unknown name adds nobody.
  protocol::AddRemotePlayer(u"zK4", d.roster, d.hooks);
  d.receiveBuffer = Text("{\"Type\":\"PlayerTick\",\"Username\":\"zK4\",\"X\":\"120\",\"Y\":80.5}\r\n");
  d.Tick();
  // The text "120" converts to 120, and 80.5 rounds half to even, giving 80; 81.5 would give 82.
  EXPECT_EQ(Targets(d.roster), (std::vector<std::int32_t>{120, 80}));
}

// What the tick does with lines that hold no JSON object: each is logged and skipped.
TEST(Dispatch, ALineWithoutAnObjectIsLoggedAndSkipped) {
  // The reader refuses some of these, such as the cut-off object. Others parse, but to a list, a
  // number or plain text instead of an object.
  const std::string lines[] = {"not json {", "", "   ", "[1, 2]", "\"Login\"", "42", "Login", "{\"Type\":", "\x01"};
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    DispatchFixture d;
    d.receiveBuffer = Text(line + "\r\n" + kLogin + "\r\n");
    d.Tick();
    EXPECT_EQ(d.hooks.logged, (Lines{line, kLogin}));
    EXPECT_EQ(d.hooks.sent, Lines{kReply}) << "the tick goes on with the next line";
    EXPECT_TRUE(d.receiveBuffer.empty());
    EXPECT_EQ(d.hooks.pumps, 1);
  }
}

TEST(Dispatch, AnUnfinishedLineWaitsForTheRestOfItAcrossPumps) {
  DispatchFixture d;
  d.receiveBuffer = Text("{\"Ty");
  // The empty piece ends the first tick with the line still open, so the buffer has to carry it
  // over. Later the CR completes the line, and the LF after it must not log an empty one.
  d.hooks.arriving = {u"pe\":\"Lo", u"", u"gin\"", u"}", u"\r", u"\n"};
  for (int tick = 0; tick < 7; ++tick) d.Tick();
  EXPECT_EQ(d.hooks.logged, Lines{kLogin}) << "logged once, whole";
  EXPECT_EQ(d.hooks.sent, Lines{kReply});
  EXPECT_TRUE(d.receiveBuffer.empty());
}

TEST(Dispatch, ALoneCrEndsItsLineAtOnceAndAnLfArrivingNextIsItsOtherHalf) {
  const LineEndCase cases[] = {
      {"CR LF split between pumps", "\n", {kLogin, kLogin}},
      {"lone CRs only", "", {kLogin, kLogin}},
      {"a CR LF after the lone CR ends an empty line", "\r\n", {kLogin, "", kLogin}},
  };
  for (const LineEndCase& test : cases) {
    SCOPED_TRACE(test.name);
    DispatchFixture d;
    d.receiveBuffer = Text(kLogin + "\r");
    d.Tick();
    EXPECT_EQ(d.hooks.logged, Lines{kLogin}) << "handled in the tick it arrived in";
    d.hooks.arriving = {Text(test.between), u""};
    d.Tick();
    // The assignment replaces anything left in the queue. If the earlier CR were forgotten between
    // ticks, the first case would log an empty line before this login.
    d.hooks.arriving = {Text(kLogin + "\r")};
    d.Tick();
    EXPECT_EQ(d.hooks.logged, test.logged);
  }
}

TEST(Dispatch, TheStartOfALineStillArrivingWaitsForItsEnd) {
  DispatchFixture d;
  const std::string refused = "{\"Type\":\"PlayerRemove\",\"Username\":\"nobody\"}";
  // The text after the last line end stays in the buffer, and the next pump's text is appended to
  // it, making a second whole login.
  d.receiveBuffer = Text(refused + "\r\n" + kLogin + "\r\n{\"Type\":\"Lo");
  d.Tick();
  EXPECT_EQ(d.hooks.sent, Lines{kReply});
  d.hooks.arriving = {Text("gin\"}\r\n")};
  d.Tick();
  EXPECT_EQ(d.hooks.sent, (Lines{kReply, kReply}));
  EXPECT_TRUE(d.receiveBuffer.empty());
}

struct UnfinishedCase {
  std::size_t length;
  bool kept;
};

TEST(Dispatch, AConnectionLostDuringTheTickLeavesItsLinesLoggedAndUnacted) {
  DispatchFixture f;
  // The login reply fails and the connection is lost while the tick runs. The lines after the
  // login came from the old connection: logged, but a player they announce would outlive it as
  // a ghost, and a second login reply would go to the next connection. The start of a line
  // must not run on into the first line of the next connection either.
  f.hooks.onSend = [&f] {
    ++f.connectionsLost;
    protocol::DropReceivedLines(f.receiveBuffer, f.lastLineEndedWithCr,
                                [&f](std::u16string_view line) { f.hooks.LogLine(line); });
  };
  const std::string ghost = "{\"Type\":\"PlayerConnect\",\"Username\":\"Ghost\"}";
  f.receiveBuffer = Text(kLogin + "\r\n" + ghost + "\r\n" + kLogin + "\r\n{\"Type\":\"Pi");
  f.Tick();
  EXPECT_EQ(f.hooks.sent, Lines{kReply});
  EXPECT_EQ(f.hooks.logged, (Lines{kLogin, ghost, kLogin}));
  EXPECT_EQ(f.roster.Size(), 0u);
  EXPECT_EQ(f.receiveBuffer, u"");

  // The next connection's lines are acted on again.
  f.hooks.arriving = {Text(ghost + "\r\n")};
  // The loss stops just the tick it happened in. The hook is still set, but a PlayerConnect sends
  // nothing and so does not trigger it.
  f.Tick();
  EXPECT_EQ(Names(f.roster), std::vector<std::u16string>{u"Ghost"});
}

TEST(Dispatch, ALostConnectionsLinesAreLoggedAndDroppedWithTheUnfinishedOne) {
  // A line end split as CR, then LF in the next piece, is one line end.
  std::u16string buffer = u"\n{\"Type\":\"Login\"}\r{\"Type\":\"Pong\"}\r\n{\"Type\":\"Pi";
  // True means the previous piece ended in CR, so the leading LF belongs to it and logs no empty
  // line.
  bool ended_with_cr = true;
  std::vector<std::string> logged;
  protocol::DropReceivedLines(buffer, ended_with_cr, [&](std::u16string_view line) { logged.push_back(Narrow(line)); });
  EXPECT_EQ(logged, (Lines{kLogin, "{\"Type\":\"Pong\"}"}));
  EXPECT_EQ(buffer, u"");
  EXPECT_FALSE(ended_with_cr) << "the next connection's bytes start a stream of their own";
}

TEST(Dispatch, AnUnfinishedLineBeyondAMebibyteIsDroppedWithALogLine) {
  // The limit itself is still kept, and the finished login before the tail does not count towards
  // it. The expected message spells out the limit plus one, so a changed limit needs a changed
  // text.
  const UnfinishedCase cases[] = {{protocol::kMaxUnfinishedLine, true}, {protocol::kMaxUnfinishedLine + 1, false}};
  for (const UnfinishedCase& test : cases) {
    SCOPED_TRACE(test.length);
    DispatchFixture d;
    d.receiveBuffer = Text(kLogin + "\r\n") + std::u16string(test.length, u'x');
    d.Tick();
    EXPECT_EQ(d.hooks.sent, Lines{kReply});
    if (test.kept) {
      EXPECT_EQ(d.hooks.logged, Lines{kLogin});
      EXPECT_EQ(d.receiveBuffer.size(), test.length);
    } else {
      EXPECT_EQ(d.hooks.logged, (Lines{kLogin, "Dropped an unfinished line of 1048577 characters"}));
      EXPECT_TRUE(d.receiveBuffer.empty());
    }
  }
}

// Pumping is what brings text in, so a tick that skipped it on an empty buffer would never receive
// anything.
TEST(Dispatch, AnEmptyBufferStillPumps) {
  DispatchFixture d;
  d.Tick();
  EXPECT_TRUE(d.hooks.logged.empty());
  EXPECT_EQ(d.hooks.pumps, 1);
}

}  // namespace
