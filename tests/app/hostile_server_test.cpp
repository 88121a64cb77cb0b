// The client cannot be broken from the wire. Scripted servers send garbage, abuse the framing and
// fail the connection in every way they can; afterwards the client must still answer a plain
// login, still run its frames, have let no exception reach the event loop, and hold no more
// memory than its bounds allow.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/headless_client_helpers.h"
#include "tests/support/real_programs.h"
#include "tests/support/scripted_resolver.h"
#include "net/line_transport.h"
#include "play/frame_step.h"
#include "play/keyboard.h"
#include "platform/core/timer.h"
#include "text/codepage.h"
#include "platform/socket/tcp_client.h"
#include "protocol/client_hooks.h"
#include "protocol/decimal_text.h"
#include "protocol/dispatch.h"
#include "protocol/roster.h"
#include "app/game_window.h"
#include "tests/support/roster_views.h"

namespace {

constexpr std::string_view kLogin = "{\"Type\":\"Login\"}\r\n";
constexpr std::int64_t kRetryMs = 3000;
constexpr std::int64_t kGridMs = 17;  // one tick of the window system's 60 Hz clock, rounded up

// Login replies `server` (the fixture's own unless given) has read so far. A reply may arrive
// glued to the rest of a line that an earlier send cut short, so it is looked for at the end of
// each line.
int ReadLoginReplies(HeadlessClient& game, LoopbackServer* server = nullptr) {
  LoopbackServer& from = server != nullptr ? *server : game.server;
  const std::string reply = LoginReply(game);
  int replies = 0;
  std::string line;
  while (from.ReadLine(line, 0)) replies += line.ends_with(reply) ? 1 : 0;
  return replies;
}

// Sends a plain login and runs the client until its reply arrives. Whatever the server sent
// before is dispatched first, up to 64 KiB a tick, so a long backlog needs a long `max_ms`.
bool AnswersLogin(HeadlessClient& game, std::int64_t max_ms, LoopbackServer* server = nullptr) {
  LoopbackServer& to = server != nullptr ? *server : game.server;
  if (!to.Send(std::string(kLogin))) return false;
  return game.RunUntil([&] { return ReadLoginReplies(game, &to) > 0; }, max_ms);
}

// Bytes that have reached the client's socket but that no pump has taken yet.
int PendingBytes(HeadlessClient& game) {
  const int fd = game.Window().socket->Handle();
  int pending = 0;
  if (fd < 0 || ioctl(fd, FIONREAD, &pending) != 0) return 0;
  return pending;
}

// Sends and runs the client until it has taken every byte.
bool SendAndTake(HeadlessClient& game, std::string_view bytes, std::int64_t max_ms = 30'000) {
  return game.server.Send(std::string(bytes)) && game.RunUntil([&] { return PendingBytes(game) == 0; }, max_ms);
}

// Sends `bytes` from a thread of its own while the client runs, so that a send larger than the
// socket buffers cannot wait on a client that reads only while it runs; `each_step`, when given, sees the
// client between steps. False when the client stopped taking bytes for `max_ms` of its time.
bool Stream(HeadlessClient& game, const std::vector<std::string>& chunks, std::int64_t max_ms,
            const std::function<void()>& each_step = nullptr) {
  std::atomic<bool> done{false};
  std::atomic<bool> sent{true};
  std::thread sender([&] {
    for (const std::string& chunk : chunks) {
      if (!game.server.Send(chunk)) {
        sent = false;
        break;
      }
    }
    done = true;
  });
  const bool finished = game.RunUntil(
      [&] {
        if (each_step) each_step();
        return done && PendingBytes(game) == 0;
      },
      max_ms);
  // The last pump's line waits in receiveBuffer for the next dispatch tick.
  game.RunForMs(2 * kGridMs);
  if (each_step) each_step();
  // A client that stopped reading would leave the sender blocked: cut it loose.
  if (!done) shutdown(game.server.PeerSocket(), SHUT_RDWR);
  sender.join();
  return finished && sent;
}

// Whether frames still run: the frame timer still fires, and a frame step runs to its end.
bool FramesRun(HeadlessClient& game) {
  const platform::Timer& frames = *game.Window().frameTimer;
  if (!frames.Enabled() || !frames.Armed()) return false;
  const std::int64_t due = frames.DueTick();
  game.RunForMs(2 * kGridMs);
  if (frames.DueTick() <= due) return false;
  const std::int32_t count = game.State().frameCount;
  play::RunFrame(game.Window().Scene());
  return game.State().frameCount == count + 1;
}

bool TitleSays(HeadlessClient& game, std::u16string_view status) {
  return game.Window().Caption().find(status) != std::u16string::npos;
}

// What must hold after anything a server did: nothing escaped to the loop, memory stayed within
// its bounds, frames still run and a plain login is still answered.
void ExpectUnbroken(HeadlessClient& game, std::size_t layout_components, LoopbackServer* server = nullptr) {
  const client::ClientState& state = game.State();
  EXPECT_TRUE(game.errors.empty()) << game.errors.front();
  EXPECT_LE(state.connection.receiveBuffer.size(), protocol::kMaxUnfinishedLine + platform::TcpClient::kMaxPumpBytes);
  EXPECT_LE(state.connection.roster.Size(), protocol::kMaxRemotePlayers);
  EXPECT_LE(game.Window().ComponentCount(), layout_components + state.connection.roster.Size())
      << "avatars without a player";

  EXPECT_TRUE(AnswersLogin(game, 30'000, server)) << "a plain login went unanswered";
  EXPECT_TRUE(FramesRun(game)) << "the frame step stopped";
  EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

// A connected, activated client and the component count of its bare layout.
struct Session {
  explicit Session(const app::ClientSettings& settings = {}) : game(settings) {
    game.Activate();
    connected = game.AcceptConnection();
    layoutComponents = game.Window().ComponentCount();
  }
  HeadlessClient game;
  bool connected = false;
  std::size_t layoutComponents = 0;
};

std::string Repeat(std::string_view piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// --- Garbage -----------------------------------------------------------------------------------

struct GarbageCase {
  const char* name;
  // "$me" stands for this client's own player name.
  std::string bytes;
  // Remote players the lines leave behind: only well-formed announcements of valid names count.
  std::size_t players = 0;
};

std::string WithOwnName(std::string bytes, const std::string& name) {
  for (std::size_t at = bytes.find("$me"); at != std::string::npos; at = bytes.find("$me", at + name.size())) {
    bytes.replace(at, 3, name);
  }
  return bytes;
}

std::string AllHighBytes() {
  std::string bytes;
  for (int b = 0x80; b <= 0xFF; ++b) bytes += static_cast<char>(b);
  return bytes;
}

const GarbageCase kGarbage[] = {
    {"NotJson", Lines({"hello world", "{\"Type\":", "}{", "/ no comment", "{\"Type\" \"Login\"}", "\"\\u12\""})},
    {"Arrays", Lines({"[]", "[1,2,3]", "[{\"Type\":\"PlayerConnect\",\"Username\":\"zK4\"}]"})},
    {"Strings", Lines({"\"Login\"", "'PlayerConnect'", "\"\""})},
    {"BareWords", Lines({"Login", "nothing", "True", "+1", ".5"})},
    {"BlankLines", "\r\n\r\n\n\r   \r\n\t\r\n\n\n"},
    {"DeepArrays", Lines({std::string(100'000, '['), std::string(100'000, '[') + std::string(100'000, ']')})},
    {"DeepObjects", Lines({Repeat("{\"a\":", 100'000), Repeat("{\"a\":", 50'000) + "1" + std::string(50'000, '}')})},
    {"DeepUsername",
     Lines({"{\"Type\":\"PlayerConnect\",\"Username\":" + std::string(50'000, '[') + std::string(50'000, ']') + "}"})},
    {"NumbersBeyond64Bits",
     Lines({"{\"Type\":\"PlayerConnect\",\"Username\":\"zK4\"}",
            "{\"Type\":\"PlayerTick\",\"Username\":\"zK4\",\"X\":123456789012345678901234567890,\"Y\":-1e400}",
            "{\"Type\":\"PlayerTick\",\"Username\":\"zK4\",\"X\":1e308,\"Y\":-9.3e18}",
            "{\"Type\":\"PlayerTick\",\"Username\":\"zK4\",\"X\":1000000000000000.5,\"Y\":\"99999999999999999999\"}",
            "{\"Type\":\"PlayerTick\",\"Username\":\"zK4\",\"X\":-9223372036854775808,\"Y\":9223372036854775807}",
            "{\"Type\":\"Pong\",\"epoc\":-9223372036854775808}", "{\"Type\":\"Pong\",\"epoc\":1e300}",
            "{\"Type\":\"Pong\",\"epoc\":\"0x7FFFFFFFFFFFFFFF\"}", std::string(5000, '9')}),
     1},
    {"NulBytes", Lines({std::string("{\"Type\":\"Log\0in\"}", 17), std::string("\0\0\0", 3),
                        std::string("{\"Type\":\"PlayerConnect\",\"Username\":\"a\0b\"}", 41)})},
    {"HighBytes",
     Lines({AllHighBytes(), "{\"Type\":\"PlayerConnect\",\"Username\":\"\xC0\xE9\xFF\"}",
            "{\"Type\":\"PlayerConnect\",\"Username\":\"\x81\x8D\x8F\x90\x9D\"}",
            "{\"Type\":\"PlayerConnect\",\"Username\":\"" + AllHighBytes() + "\"}"}),
     1},
    {"InvalidUsernames",
     Lines({"{\"Type\":\"PlayerConnect\",\"Username\":\" a b\"}", "{\"Type\":\"PlayerConnect\",\"Username\":\"x-y\"}",
            "{\"Type\":\"PlayerConnect\",\"Username\":\"\\\"\"}", "{\"Type\":\"PlayerConnect\",\"Username\":{}}",
            "{\"Type\":\"PlayerConnect\",\"Username\":\"" + std::string(249, 'a') + "\"}",
            "{\"Type\":\"PlayerConnect\",\"Username\":\"" + std::string(248, 'b') + "\"}"}),
     1},
    {"EnormousUsernames", Lines({"{\"Type\":\"PlayerConnect\",\"Username\":\"" + std::string(1'000'000, 'n') + "\"}",
                                 "{\"Type\":\"PlayerRemove\",\"Username\":\"" + std::string(300'000, 'r') + "\"}",
                                 "{\"Type\":\"PlayerTick\",\"Username\":\"" + std::string(300'000, 't') + "\"}"})},
    {"UnknownNames", Repeat("{\"Type\":\"PlayerRemove\",\"Username\":\"gH1\"}\r\n"
                            "{\"Type\":\"PlayerTick\",\"Username\":\"gH1\",\"X\":5,\"Y\":6}\r\n",
                            1000)},
    {"EchoOfOurOwnReports",
     Lines({"{\"Type\": \"PlayerTick\", \"Username\": \"$me\", \"X\": 56, \"Y\": 200}",
            "{\"Type\":\"Ping\", \"epoc\":\"1700000000000\"}", "{\"Type\": \"PlayerConnect\", \"Username\": \"$me\"}",
            "{\"Type\": \"PlayerTick\", \"Username\": \"$me\", \"X\": 57, \"Y\": 200}",
            "{\"Type\": \"PlayerConnect\", \"Username\": \"$me\"}"}),
     1},
};

void PrintTo(const GarbageCase& garbage, std::ostream* out) { *out << garbage.name; }

class Garbage : public testing::TestWithParam<GarbageCase> {};

TEST_P(Garbage, IsSkippedOrRefusedAndTheClientGoesOn) {
  Session session;
  ASSERT_TRUE(session.connected);
  HeadlessClient& game = session.game;
  const std::string bytes = WithOwnName(GetParam().bytes, text::ToUtf8(game.State().username));
  ASSERT_TRUE(Stream(game, {bytes}, 600'000));
  EXPECT_EQ(game.State().connection.roster.Size(), GetParam().players);
  ExpectUnbroken(game, session.layoutComponents);
}

INSTANTIATE_TEST_SUITE_P(Lines, Garbage, testing::ValuesIn(kGarbage),
                         [](const testing::TestParamInfo<GarbageCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// --- What hostile bytes leave on screen, in the roster and on the wire -------------------------

struct TruthCase {
  const char* name;
  std::vector<std::string> sends;  // each one send, in turn
  std::vector<std::u16string> players;
  int loginReplies;
  bool avatarsSeen;  // whether any yellow of a remote avatar is left on the canvas
};

std::string Utf16(std::string_view ascii) {
  std::string wide;
  for (char c : ascii) wide += std::string{c, '\0'};
  return wide;
}

std::string Connect(std::string_view name) {
  return "{\"Type\":\"PlayerConnect\",\"Username\":\"" + std::string(name) + "\"}\r\n";
}

const TruthCase kTruths[] = {
    {"AZeroByteEndsOnlyItsOwnLine",
     {std::string("{\"Type\":\"Pong\",\"epoc\":\"1\"}\0junk\r\n", 33) + Connect("Zed")},
     {u"Zed"},
     0,
     true},
    {"AUtf16LineLeavesTheNextLoginAnswered", {Utf16("{\"Type\":\"Login\"}\r\n") + std::string(kLogin)}, {}, 1, false},
    {"AnAvatarNearTheCoordinateLimitIsNotSeen",
     {Connect("Edge") + "{\"Type\":\"PlayerTick\",\"Username\":\"Edge\",\"X\":2147483647,\"Y\":2147483647}\r\n"},
     {u"Edge"},
     0,
     false},
    {"AnAvatarFarToTheRightDrawsNoBand",
     {Connect("Edge") + "{\"Type\":\"PlayerTick\",\"Username\":\"Edge\",\"X\":2147483647,\"Y\":100}\r\n"},
     {u"Edge"},
     0,
     false},
};

void PrintTo(const TruthCase& truth, std::ostream* out) { *out << truth.name; }

bool AnyYellow(const platform::Canvas& canvas) {
  for (int y = 0; y < 299; ++y) {
    for (int x = 0; x < 635; ++x) {
      if (canvas.PixelAt(x, y) == 0xFFFF00u) return true;
    }
  }
  return false;
}

class HostileBytes : public testing::TestWithParam<TruthCase> {};

TEST_P(HostileBytes, LeaveTheRosterTitleWireAndPictureTrue) {
  Session session;
  ASSERT_TRUE(session.connected);
  HeadlessClient& game = session.game;
  ASSERT_TRUE(Stream(game, GetParam().sends, 10'000));
  // Long enough for an avatar to glide from the corner to within a pixel of its far target.
  game.RunForMs(8000);

  EXPECT_EQ(Names(game.State().connection.roster), GetParam().players);
  EXPECT_TRUE(game.Window().Caption().ends_with(
      u"Players: " + protocol::DecimalText(static_cast<std::int64_t>(GetParam().players.size()) + 1)));
  EXPECT_EQ(ReadLoginReplies(game), GetParam().loginReplies);
  EXPECT_EQ(AnyYellow(game.Window().GetCanvas()), GetParam().avatarsSeen);
  ExpectUnbroken(game, session.layoutComponents);
}

INSTANTIATE_TEST_SUITE_P(Sequences, HostileBytes, testing::ValuesIn(kTruths),
                         [](const testing::TestParamInfo<TruthCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(Flood, ThousandsOfPlayersAreHeldAndAFrameStillWalksThemAll) {
  Session session;
  ASSERT_TRUE(session.connected);
  HeadlessClient& game = session.game;
  constexpr int kPlayers = 5000;
  std::string announcements;
  for (int i = 0; i < kPlayers; ++i) {
    announcements += "{\"Type\":\"PlayerConnect\",\"Username\":\"p" + std::to_string(i) + "\"}\r\n";
  }
  // The flood arrives one line per dispatch tick. Frames would walk the growing roster at every
  // tick, which is the frame benchmark's business; here they wait until the flood is in.
  game.Window().frameTimer->SetEnabled(false);
  ASSERT_TRUE(Stream(game, {announcements}, 600'000));
  game.Window().frameTimer->SetEnabled(true);

  EXPECT_EQ(game.State().connection.roster.Size(), static_cast<std::size_t>(kPlayers));
  EXPECT_NE(game.Window().Caption().find(u"| Players: 5001"), std::u16string::npos);
  ExpectUnbroken(game, session.layoutComponents);
}

// The roster's cap, reached in one dispatch tick through the dispatcher alone.
class CountingHooks final : public protocol::ClientHooks, public protocol::RosterHooks {
 public:
  void LogLine(std::u16string_view) override { ++logged; }
  void RefreshStatusTitle() override {}
  void SendLine(std::u16string_view) override {}
  std::size_t ReceiveWaitingLines(std::size_t) override { return 0; }
  void HandlePong() override {}
  bool AvatarExists(std::u16string_view player) override { return avatars.contains(std::u16string(player)); }
  bool CreateAvatar(std::u16string_view player) override { return avatars.emplace(player).second; }
  void DestroyAvatar(std::u16string_view player) override { avatars.erase(std::u16string(player)); }

  std::set<std::u16string> avatars;
  std::size_t logged = 0;
};

TEST(Flood, TheRosterRefusesPlayersBeyondItsCap) {
  std::u16string buffer;
  for (std::size_t i = 0; i <= protocol::kMaxRemotePlayers; ++i) {
    buffer += u"{\"Type\":\"PlayerConnect\",\"Username\":\"p" + text::FromUtf8(std::to_string(i)) + u"\"}\r\n";
  }
  buffer += u"{\"Type\":\"PlayerTick\",\"Username\":\"p0\",\"X\":5,\"Y\":6}\r\n";
  bool ended_with_cr = false;
  protocol::JsonRef last;
  const std::u16string username = u"qH7";
  protocol::Roster roster;
  const std::uint64_t connections_lost = 0;
  CountingHooks hooks;
  protocol::DispatchReceivedLines({buffer, ended_with_cr, last, username, roster, connections_lost}, hooks, hooks);

  EXPECT_EQ(roster.Size(), protocol::kMaxRemotePlayers);
  EXPECT_EQ(hooks.avatars.size(), protocol::kMaxRemotePlayers) << "the refused one got no avatar";
  EXPECT_EQ(roster.Players()[0].targetLeft, 5) << "the line after the refused one is handled";

  // Players already in still move and can leave, which makes room again.
  buffer =
      u"{\"Type\":\"PlayerTick\",\"Username\":\"p0\",\"X\":7,\"Y\":8}\r\n"
      u"{\"Type\":\"PlayerRemove\",\"Username\":\"p1\"}\r\n"
      u"{\"Type\":\"PlayerConnect\",\"Username\":\"late\"}\r\n";
  protocol::DispatchReceivedLines({buffer, ended_with_cr, last, username, roster, connections_lost}, hooks, hooks);
  EXPECT_EQ(roster.Players()[0].targetLeft, 7);
  EXPECT_EQ(roster.Size(), protocol::kMaxRemotePlayers);
  EXPECT_EQ(roster.Players().back().name, u"late");
}

// --- Framing abuse -----------------------------------------------------------------------------

// A line without an end, in pieces of `chunk` bytes. It starts like a login so that a client
// that glued it to the next line would answer the wrong thing.
std::vector<std::string> Endless(std::size_t total, std::size_t chunk) {
  std::vector<std::string> chunks;
  std::string first = "{\"Type\":\"Login\",\"pad\":\"";
  first.resize(chunk, 'x');
  chunks.push_back(first);
  for (std::size_t sent = chunk; sent < total; sent += chunk) chunks.emplace_back(chunk, 'x');
  return chunks;
}

std::size_t CountStartingWith(const std::vector<std::string>& lines, std::string_view start) {
  std::size_t count = 0;
  for (const std::string& line : lines) count += line.starts_with(start) ? 1 : 0;
  return count;
}

TEST(Framing, ATenMegabyteLineIsDroppedPieceByPieceAndTheNextLineIsHandled) {
  Session session;
  ASSERT_TRUE(session.connected);
  HeadlessClient& game = session.game;
  std::vector<std::string> chunks = Endless(10 << 20, 1 << 20);
  chunks.push_back("\"}\r\n");
  std::size_t peak = 0;
  ASSERT_TRUE(
      Stream(game, chunks, 600'000, [&] { peak = std::max(peak, game.State().connection.receiveBuffer.size()); }));

  EXPECT_LE(peak, protocol::kMaxUnfinishedLine + platform::TcpClient::kMaxPumpBytes);
  EXPECT_GE(CountStartingWith(game.log, "Dropped an unfinished line of "), 9u);
  EXPECT_EQ(ReadLoginReplies(game), 0) << "no piece of the long line was taken for a login";
  ExpectUnbroken(game, session.layoutComponents);
}

// How much of a line without end the next test streams. The buffer's bound is reached within the
// first MiB, and every further MiB repeats the same cycle of growing and dropping; a Debug build
// under AddressSanitizer pays several seconds for each 10 MB of it (the tick rescans the held
// MiB), so there the test streams 16 MB. Optimised builds stream the full 100 MB: scripts/soak.sh
// runs this test from its RelWithDebInfo build before the soak.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr std::size_t kEndlessBytes = 16'000'000;
#else
constexpr std::size_t kEndlessBytes = 100'000'000;
#endif

TEST(Framing, AnEndlessLineKeepsTheBufferBoundedAndTheClientKeepingUp) {
  Session session;
  ASSERT_TRUE(session.connected);
  HeadlessClient& game = session.game;
  std::size_t peak = 0;
  ASSERT_TRUE(Stream(game, Endless(kEndlessBytes, 1 << 20), 6'000'000,
                     [&] { peak = std::max(peak, game.State().connection.receiveBuffer.size()); }));

  EXPECT_LE(peak, protocol::kMaxUnfinishedLine + platform::TcpClient::kMaxPumpBytes);
  EXPECT_GE(CountStartingWith(game.log, "Dropped an unfinished line of "), kEndlessBytes / (2 << 20));
  EXPECT_EQ(ReadLoginReplies(game), 0) << "no piece of the endless line was taken for a login";
  ASSERT_TRUE(game.server.Send("\r\n"));
  ExpectUnbroken(game, session.layoutComponents);
}

const std::string kTwoLines = "{\"Type\":\"Login\"}\r\n{\"Type\":\"Login\",\"n\":2}\r\n";
const std::vector<std::string> kTwoLinesLogged = {"{\"Type\":\"Login\"}", "{\"Type\":\"Login\",\"n\":2}"};

TEST(Framing, TwoLinesSplitAtEveryByteAreTwoLinesEachTime) {
  Session session;
  ASSERT_TRUE(session.connected);
  HeadlessClient& game = session.game;
  for (std::size_t split = 1; split < kTwoLines.size(); ++split) {
    SCOPED_TRACE("split after byte " + std::to_string(split));
    game.log.clear();
    ASSERT_TRUE(SendAndTake(game, std::string_view(kTwoLines).substr(0, split)));
    game.RunForMs(3 * kGridMs);  // the first piece is dispatched, as far as it goes, before the rest
    ASSERT_TRUE(game.server.Send(kTwoLines.substr(split)));
    int replies = 0;
    EXPECT_TRUE(game.RunUntil([&] { return (replies += ReadLoginReplies(game)) >= 2; }));
    game.RunForMs(3 * kGridMs);
    EXPECT_EQ(replies + ReadLoginReplies(game), 2);
    EXPECT_EQ(game.log, kTwoLinesLogged);
  }
  ExpectUnbroken(game, session.layoutComponents);
}

TEST(Framing, OneBytePerSendStillMakesTwoLines) {
  Session session;
  ASSERT_TRUE(session.connected);
  HeadlessClient& game = session.game;
  for (char byte : kTwoLines) ASSERT_TRUE(SendAndTake(game, std::string_view(&byte, 1)));
  int replies = 0;
  EXPECT_TRUE(game.RunUntil([&] { return (replies += ReadLoginReplies(game)) >= 2; }));
  EXPECT_EQ(game.log, kTwoLinesLogged);
  ExpectUnbroken(game, session.layoutComponents);
}

// --- Connection faults ------------------------------------------------------------------------

using platform::Micros;

// Runs until `count` reconnect attempts have been logged and returns when each came; each must
// leave the title disconnected, since the server is away.
std::vector<Micros> AwayAttempts(HeadlessClient& game, std::size_t count) {
  std::vector<Micros> times;
  std::size_t seen = CountLogged(game, kReconnecting);
  const std::int64_t max_ms = static_cast<std::int64_t>(count + 1) * kRetryMs;
  for (std::int64_t waited = 0; times.size() < count && waited <= max_ms; waited += kGridMs) {
    game.RunForMs(kGridMs);
    if (const std::size_t now_seen = CountLogged(game, kReconnecting); now_seen > seen) {
      seen = now_seen;
      times.push_back(game.clock.Now());
      EXPECT_TRUE(TitleSays(game, kDisconnected)) << "an attempt while the server is away ends disconnected";
    }
  }
  return times;
}

struct LossCase {
  const char* name;
  app::ClientSettings settings;
  bool connectsFirst;
  // Whether the host names no address: the look-up fails at once instead of asking the system.
  bool unknownName;
  // How the connection goes; then whether the server stays away until `come_back`.
  std::function<void(HeadlessClient&)> lose;
  std::function<void(HeadlessClient&)> comeBack;
};

constexpr std::string_view kHalfALine = "{\"Type\":\"Lo";

const LossCase kLosses[] = {
    {"ResetMidLine",
     {},
     true,
     false,
     [](HeadlessClient& game) {
       ASSERT_TRUE(SendAndTake(game, kHalfALine));
       game.server.Reset();
     },
     {}},
    {"OrderlyCloseMidLine",
     {},
     true,
     false,
     [](HeadlessClient& game) {
       ASSERT_TRUE(SendAndTake(game, kHalfALine));
       game.server.CloseConnection();
     },
     {}},
    // The server ends its sending side and goes on reading, so no send of ours ever fails.
    {"HalfCloseWhileIdle", {}, true, false, [](HeadlessClient& game) { game.server.ShutdownSending(); }, {}},
    {"RefusedPort",
     {},
     true,
     false,
     [](HeadlessClient& game) {
       game.server.Reset();
       game.server.StopListening();
     },
     [](HeadlessClient& game) { ASSERT_TRUE(game.server.ListenAgain()); }},
    {"UnresolvableHost",
     {.host = u"nonexistent.invalid", .port = {}},
     false,
     true,
     [](HeadlessClient&) {},
     // The name cannot come to resolve inside a test; the setting changing is the nearest thing.
     [](HeadlessClient& game) { game.Window().socket->remoteHost = u"127.0.0.1"; }},
};

void PrintTo(const LossCase& loss, std::ostream* out) { *out << loss.name; }

class ConnectionLoss : public testing::TestWithParam<LossCase> {};

TEST_P(ConnectionLoss, ShowsDisconnectedRetriesEveryThreeSecondsAndRecoversOnceTheServerIsBack) {
  const LossCase& loss = GetParam();
  NoAddressResolver no_address;
  app::ClientSettings settings = loss.settings;
  if (loss.unknownName) settings.resolver = &no_address;
  HeadlessClient game(settings);
  no_address.AnswerThrough(game.loop.Inbox());
  game.Activate();
  const std::size_t layout_components = game.Window().ComponentCount();
  if (loss.connectsFirst) {
    ASSERT_TRUE(game.AcceptConnection());
  }

  loss.lose(game);
  ASSERT_TRUE(game.RunUntil([&] { return TitleSays(game, kDisconnected); }, 10'000)) << "the loss never showed";
  EXPECT_TRUE(game.Window().reconnectTimer->Enabled());
  EXPECT_EQ(game.Window().socket->Handle(), -1) << "the lost socket is closed";

  if (loss.comeBack) {
    const std::vector<Micros> attempts = AwayAttempts(game, 3);
    ASSERT_EQ(attempts.size(), 3u);
    for (std::size_t i = 1; i < attempts.size(); ++i) {
      EXPECT_NEAR(attempts[i] - attempts[i - 1], kRetryMs * 1000, kGridMs * 1000);
    }
    loss.comeBack(game);
  }
  const Micros back = game.clock.Now();
  ASSERT_TRUE(game.RunUntil([&] { return game.server.Accept(0); }, kRetryMs + 2 * kGridMs))
      << "no attempt within 3 s of the server's return";
  EXPECT_LE(game.clock.Now() - back, (kRetryMs + kGridMs) * 1000);
  game.RunForMs(3 * kGridMs);
  EXPECT_TRUE(TitleSays(game, kConnected));
  ExpectUnbroken(game, layout_components);
}

INSTANTIATE_TEST_SUITE_P(Faults, ConnectionLoss, testing::ValuesIn(kLosses),
                         [](const testing::TestParamInfo<LossCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// Wraps the socket client's error event to see every code while the client still handles it.
std::shared_ptr<std::vector<int>> RecordSocketErrors(HeadlessClient& game) {
  auto codes = std::make_shared<std::vector<int>>();
  platform::TcpClient& socket = *game.Window().socket;
  socket.onError = [codes, handle = socket.onError](std::int32_t code) {
    codes->push_back(code);
    handle(code);
  };
  return codes;
}

TEST(ConnectionFaults, AServerThatNeverReadsGetsOnlyWholeLinesAndBlocksNothing) {
  Session session;
  ASSERT_TRUE(session.connected);
  HeadlessClient& game = session.game;
  // A small send buffer, so that a few long lines fill what the server leaves unread. (Not the
  // server's receive buffer: one far below loopback's 64 KiB segments stalls the window in
  // real time once the server does read.)
  const int small = 4096;
  setsockopt(game.Window().socket->Handle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  const std::shared_ptr<std::vector<int>> recorded = RecordSocketErrors(game);
  const std::vector<int>& codes = *recorded;

  const std::u16string long_line(64 * 1024, u'z');
  constexpr int kLines = 32;
  for (int i = 0; i < kLines; ++i) net::SendLine(game.Window().Link(), long_line);
  EXPECT_NE(std::find(codes.begin(), codes.end(), platform::wsa::kWouldBlock), codes.end()) << "no send was refused";
  // Meanwhile the player moves: reports and pings go out into the full socket.
  game.State().movement.moveRight = true;
  game.RunForMs(5000);
  game.State().movement.moveRight = false;

  EXPECT_EQ(std::count(codes.begin(), codes.end(), platform::wsa::kConnReset), 0);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), platform::wsa::kNotConnected), 0);
  EXPECT_TRUE(TitleSays(game, kConnected));
  EXPECT_FALSE(game.Window().reconnectTimer->Enabled());

  // The server reads at last: whatever the socket did not take went out later, after the part
  // that did, and what did not fit the queue was dropped in whole lines, with a console line.
  std::string arrived;
  game.RunUntil(
      [&] {
        arrived += game.server.ReadAvailable();
        return false;
      },
      2000);
  EXPECT_LT(arrived.size(), static_cast<std::size_t>(kLines) * (long_line.size() + 2));
  const std::string whole_long_line(long_line.size(), 'z');
  std::size_t start = 0;
  int lines = 0;
  for (std::size_t end; (end = arrived.find("\r\n", start)) != std::string::npos; start = end + 2, ++lines) {
    const std::string_view line = std::string_view(arrived).substr(start, end - start);
    EXPECT_TRUE(line == whole_long_line || (line.starts_with("{\"Type\":") && line.ends_with("}")))
        << "line " << lines << " is torn: " << line.substr(0, 80);
  }
  EXPECT_GE(lines, 1);
  EXPECT_EQ(start, arrived.size()) << "everything that was queued has gone out";
  EXPECT_GE(std::count_if(game.log.begin(), game.log.end(),
                          [](const std::string& line) {
                            return std::regex_match(
                                line, std::regex("Dropped [0-9]+ outgoing lines the server did not take"));
                          }),
            1);
  ExpectUnbroken(game, session.layoutComponents);
}

// The client's connection as the server sees it: the peer port equals the client's own port.
bool IsClientsConnection(HeadlessClient& game, const LoopbackServer& server) {
  sockaddr_in ours{}, theirs{};
  socklen_t size = sizeof ours;
  if (getsockname(game.Window().socket->Handle(), reinterpret_cast<sockaddr*>(&ours), &size) != 0) return false;
  size = sizeof theirs;
  if (getpeername(server.PeerSocket(), reinterpret_cast<sockaddr*>(&theirs), &size) != 0) return false;
  return ours.sin_port == theirs.sin_port;
}

TEST(ConnectionFaults, AServerThatNeverAcceptsLeavesTheConnectPendingAndBlocksNothing) {
  // A listener whose queue is full before the client comes: the client's handshake gets no
  // answer, so its connect stays pending.
  LoopbackServer stalled;
  std::vector<int> queued;
  for (int i = 0; i < 16; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(stalled.Port());
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    queued.push_back(fd);
  }
  HeadlessClient game({.host = {}, .port = stalled.PortText()});
  game.Activate();
  const std::size_t layout_components = game.Window().ComponentCount();
  std::uint16_t s_key = 'S';
  play::OnKeyPressed(game.Window().Controls(), s_key, s_key);
  game.RunForMs(5000);
  play::OnKeyReleased(game.Window().Controls(), s_key, s_key);

  EXPECT_TRUE(FramesRun(game));
  EXPECT_FALSE(TitleSays(game, kConnected)) << "a connect still pending is no connection";
  EXPECT_FALSE(game.Window().reconnectTimer->Enabled());
  EXPECT_TRUE(game.errors.empty());

  // The server takes its queue at last; the kernel's next handshake try gets the client in.
  bool accepted = false;
  for (int i = 0; i < 64 && !accepted; ++i) {
    if (!stalled.Accept(10'000)) break;
    accepted = IsClientsConnection(game, stalled);
  }
  for (int fd : queued) close(fd);
  ASSERT_TRUE(accepted);
  // What the socket refused while the connect was pending (five pings, some twenty-five
  // reports) is gone: it would reach the server as one burst of stale positions and clocks.
  std::string arrived;
  game.RunUntil(
      [&] {
        arrived += stalled.ReadAvailable();
        return false;
      },
      300);
  EXPECT_EQ(arrived.find("PlayerTick"), std::string::npos) << arrived;
  EXPECT_LE(std::count(arrived.begin(), arrived.end(), '\n'), 1) << "at most one fresh ping: " << arrived;
  ExpectUnbroken(game, layout_components, &stalled);
  EXPECT_TRUE(TitleSays(game, kConnected)) << "once it is up, it says so";
}

// --- The real program -------------------------------------------------------------------------

// The client as a player runs it, on a display, against a script on a port of 127.0.0.1 that
// nobody else holds, which it is told. Needs DISPLAY (scripts/test.sh provides an Xvfb).
TEST(RealProgram, SurvivesGarbageUnderXvfbAndStillAnswersTheLogin) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY: start an Xvfb and export DISPLAY";
  LoopbackServer server;
  real_programs::ChildProcess client(real_programs::ProgramPath("game-client"),
                                     {"--server", "127.0.0.1:" + std::to_string(server.Port())});
  ASSERT_TRUE(client.Started());
  ASSERT_TRUE(server.Accept(30'000)) << "the client never connected";
  const std::string window = real_programs::FindGameWindow(client.Pid(), 30'000);
  ASSERT_FALSE(window.empty()) << "the game window never appeared";

  std::string garbage = Lines(
      {"hello", "[1,2]", "\"Login\"", "Login", "", std::string(100'000, '['), std::string("{\"Type\":\"Log\0in\"}", 17),
       AllHighBytes(), "{\"Type\":\"PlayerTick\",\"Username\":\"zK4\",\"X\":1e400}",
       "{\"Type\":\"PlayerConnect\",\"Username\":\"a b\"}",
       "{\"Type\":\"PlayerConnect\",\"Username\":\"" + std::string(300, 'n') + "\"}",
       "{\"Type\":\"PlayerRemove\",\"Username\":\"gH1\"}", "{\"Type\":\"PlayerConnect\",\"Username\":\"zK4\"}",
       "{\"Type\":\"PlayerTick\",\"Username\":\"zK4\",\"X\":300,\"Y\":100}"});
  garbage += std::string(3 << 20, 'x') + "\r\n";
  ASSERT_TRUE(server.Send(garbage));
  ASSERT_TRUE(server.Send(std::string(kLogin)));

  // The reply carries a name this test does not know: a lower-case letter, an upper-case one and
  // a digit.
  const std::regex reply(R"(\{"Type": "PlayerConnect", "Username": "[a-z][A-Z][0-9]"\})");
  std::string line;
  bool answered = false;
  while (!answered && server.ReadLine(line, 60'000)) answered = std::regex_match(line, reply);
  EXPECT_TRUE(answered) << "no login reply";
  EXPECT_TRUE(client.Running());
  EXPECT_NE(real_programs::WindowTitle(window).find("| Players: 2"), std::string::npos) << "zK4 joined";

  // SIGTERM ends the event loop as closing the window does; under LeakSanitizer a leak would
  // make the exit code non-zero.
  EXPECT_EQ(client.Stop(), 0);
  EXPECT_EQ(client.Stderr().find("error:"), std::string::npos) << client.Stderr();
}

// Where the real program's standard output goes: a terminal acts on control bytes, a pipe and a
// file keep them.
enum class Output { kTerminal, kPipe, kFile };

// The child's end (write) and the test's end (read) of that output, both closed on exec: the
// child gets the write end as its standard output through a dup2, which keeps it open.
struct OutputEnds {
  int write = -1;
  int read = -1;
};

OutputEnds OpenOutput(Output output) {
  OutputEnds ends;
  if (output == Output::kTerminal) {
    // Raw, so that the terminal's own output processing (LF to CR LF) leaves the bytes alone.
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&ends.read, &ends.write, nullptr, &raw, nullptr) != 0) return {};
    fcntl(ends.read, F_SETFD, FD_CLOEXEC);
    fcntl(ends.write, F_SETFD, FD_CLOEXEC);
  } else if (output == Output::kPipe) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    ends = {fds[1], fds[0]};
  } else {
    char path[] = "/tmp/game-client-stdout.XXXXXX";
    ends.write = mkostemp(path, O_CLOEXEC);
    if (ends.write >= 0) ends.read = open(path, O_RDONLY | O_CLOEXEC);
    unlink(path);
  }
  return ends;
}

// Runs the real program against a server that sends `line`, and returns what its standard output
// got for that line, up to its CR LF: the first logged line that holds `marker`. Empty when the
// line never came.
std::string LoggedLine(Output output, const std::string& line, const std::string& marker) {
  const OutputEnds ends = OpenOutput(output);
  if (ends.read < 0 || ends.write < 0) return {};
  LoopbackServer server;
  real_programs::ChildProcess client(real_programs::ProgramPath("game-client"),
                                     {"--server", "127.0.0.1:" + std::to_string(server.Port())}, ends.write);
  close(ends.write);
  std::string got;
  if (client.Started() && server.Accept(30'000) && server.Send(line + "\r\n")) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::size_t at = got.find(marker);
      if (at != std::string::npos && got.find("\r\n", at) != std::string::npos) break;
      pollfd readable{ends.read, POLLIN, 0};
      const int ready = poll(&readable, 1, 50);
      char buffer[4096];
      const ssize_t n = ready > 0 ? read(ends.read, buffer, sizeof buffer) : 0;
      if (n > 0) {
        got.append(buffer, static_cast<std::size_t>(n));
      } else if (ready > 0) {
        // A file at its end is always readable, as is a pipe or terminal whose writer is gone.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
  }
  EXPECT_EQ(client.Stop(), 0) << client.Stderr();
  close(ends.read);
  const std::size_t at = got.find(marker);
  if (at == std::string::npos) return {};
  const std::size_t start = got.rfind('\n', at) == std::string::npos ? 0 : got.rfind('\n', at) + 1;
  const std::size_t end = got.find("\r\n", at);
  return end == std::string::npos ? std::string() : got.substr(start, end - start);
}

struct OutputRow {
  const char* name;
  Output output;
  std::string logged;
};

// A server's line that would retitle and recolour the terminal the player started the client
// from: a terminal shows it as text, a pipe or a file gets it byte for byte, as it came.
TEST(RealProgram, AHostileLineReachesATerminalAsTextAndAFileOrPipeAsReceived) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY: start an Xvfb and export DISPLAY";
  const std::string hostile =
      "{\"Type\":\"Hello\x1b]0;pwned\x07\x1b[31m\x9b"
      "2J\"}";
  const OutputRow rows[] = {
      {"terminal", Output::kTerminal, R"({"Type":"Hello\x1b]0;pwned\x07\x1b[31m\x9b2J"})"},
      {"pipe", Output::kPipe, hostile},
      {"file", Output::kFile, hostile},
  };
  for (const OutputRow& row : rows) {
    EXPECT_EQ(LoggedLine(row.output, hostile, "Hello"), row.logged) << row.name;
  }
}

}  // namespace
