// The network graph (F2): the figures it shows after a scripted session on the virtual clock,
// where it draws, and that neither showing nor hiding it changes what a frame does.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/avatar_names.h"
#include "net/latency_probe.h"
#include "net/line_transport.h"
#include "protocol/roster.h"
#include "tests/support/headless_client_helpers.h"
#include "ui/network_graph_figures.h"
#include "ui/network_graph_panel.h"

namespace {

// Runs a whole headless client on its virtual clock against a scripted server and looks at the
// network graph in two ways: as figures computed from the client's state, and as pixels on the
// window's canvas. Receive sends server lines through the socket and waits on the client's log,
// after which Figures samples the result. The drawing tests copy the canvas with the graph hidden
// and shown and compare the copies. The last test plays one session twice, with and without the
// graph, and compares what the frames did.
constexpr std::uint16_t kF2 = 0x71, kQ = 0x51, kD = 0x44;

ui::NetworkGraphFigures Figures(HeadlessClient& game) { return ui::CurrentFigures(game.State().networkGraph); }

// The time goes out as quoted text rather than as a number, in the same form as the row that sends
// "soon".
std::string Pong(std::int64_t epoc) { return "{\"Type\":\"Pong\",\"epoc\":\"" + std::to_string(epoc) + "\"}"; }

// Sends `lines` and runs the client until it has taken every one of them, then one frame more.
void Receive(HeadlessClient& game, const std::vector<std::string>& lines) {
  // All lines go out in one send, each closed by CR LF; BytesOf must count the same two bytes per
  // line.
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  // A failed ASSERT in a helper leaves only the helper, so the calling test still runs on to its
  // own checks.
  ASSERT_TRUE(game.server.Send(bytes));
  // Taken before the client runs, so that older entries do not count. The wait expects one log
  // entry per line: a line that logs more than itself would end it early.
  const std::size_t logged_before = game.log.size();
  ASSERT_TRUE(game.RunUntil([&] { return game.log.size() >= logged_before + lines.size(); }));
  // A frame of the 60 Hz grid lasts 16.667 ms, so 17 ms hold at least one frame after the last
  // line was taken.
  game.RunForMs(17);
}

std::int64_t BytesOf(const std::vector<std::string>& lines) {
  std::int64_t bytes = 0;
  for (const std::string& line : lines) bytes += static_cast<std::int64_t>(line.size()) + 2;
  return bytes;
}

// No frame runs between press and release. The press is what shows or hides the graph on F2; the
// release is what sends a report, for F2 as for other keys such as Q.
void PressAndRelease(HeadlessClient& game, std::uint16_t key) {
  game.Window().KeyDown(key, key);
  game.Window().KeyUp(key, key);
}

// The defaults describe a session in which nothing is counted and no ping shows, so a row names
// just the figures it changes.
struct SessionRow {
  const char* what;
  // What the scripted server sends, made at our clock's `now` in milliseconds.
  std::vector<std::string> (*lines)(std::int64_t now);
  bool releaseAKey = false;
  std::int64_t reports = 0;
  std::int64_t ignoredPongs = 0;
  // The least the ping can be (the real clock runs on a little while the line travels); none
  // when no ping may show.
  std::optional<std::int32_t> pingAtLeast = std::nullopt;
};

TEST(NetworkGraph, ItsFiguresAreWhatTheScriptedServerSentAndTheClientDid) {
  const SessionRow rows[] = {
      {.what = "lines of known lengths",
       .lines = [](std::int64_t) -> std::vector<std::string> {
         // With CR LF these are 20 and 329 bytes, so the row expects 2 lines and 349 bytes in the
         // second.
         return {"{\"Type\":\"Weather\"}", "{\"Type\":\"Weather\",\"Sky\":\"" + std::string(300, 'x') + "\"}"};
       }},
      {.what = "a Pong of our ping sent 40 ms ago",
       .lines = [](std::int64_t now) -> std::vector<std::string> { return {Pong(now - 40)}; },
       .pingAtLeast = 40},
      {.what = "Pongs of some other clock are ignored",
       .lines = [](std::int64_t) -> std::vector<std::string> {
         // One value is no number and the other is far from anything net::EpochMillis() returns
         // now. Both are refused as pings, yet they still count as received lines and bytes.
         return {"{\"Type\":\"Pong\",\"epoc\":\"soon\"}", Pong(1)};
       },
       .ignoredPongs = 2},
      {.what = "a key release sends its report",
       .lines = [](std::int64_t) { return std::vector<std::string>{}; },
       .releaseAKey = true,
       .reports = 1},
  };
  for (const SessionRow& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row gets a new client, so no count of an earlier row is left in the one-second windows.
    HeadlessClient game;
    game.Activate();
    ASSERT_TRUE(game.AcceptConnection());
    game.RunForMs(100);
    // The time is read after the 100 ms run, right before sending, so that little real time is
    // added to the 40 ms the Pong pretends to have taken.
    const std::vector<std::string> lines = row.lines(net::EpochMillis());
    // With no lines there is nothing to send and no log entry to wait for.
    if (!lines.empty()) Receive(game, lines);
    if (row.releaseAKey) PressAndRelease(game, kQ);
    game.RunForMs(17);

    const ui::NetworkGraphFigures figures = Figures(game);
    EXPECT_EQ(figures.linesPerSecond, static_cast<std::int64_t>(lines.size()));
    EXPECT_EQ(figures.bytesPerSecond, BytesOf(lines));
    EXPECT_EQ(figures.reportsPerSecond, row.reports);
    EXPECT_EQ(figures.ignoredPongs, row.ignoredPongs);
    EXPECT_EQ(figures.reconnects, 0);
    EXPECT_EQ(figures.droppedLines, 0);
    // The figure is in microseconds: a sixtieth of a second is 16,666.67, and the tolerance of 1
    // takes either rounding.
    EXPECT_NEAR(static_cast<double>(figures.frameTime), 16'667, 1) << "a frame of the 60 Hz grid";
    // Compares presence first, so a ping that shows where none may, or is missing where one must
    // show, fails even though the block below is then skipped.
    EXPECT_EQ(figures.pingMs.has_value(), row.pingAtLeast.has_value());
    if (figures.pingMs && row.pingAtLeast) {
      EXPECT_EQ(*figures.pingMs, game.State().ping) << "the ping the title shows";
      EXPECT_GE(*figures.pingMs, *row.pingAtLeast);
      // The upper bound leaves a second for the real time the line spends travelling, while still
      // catching a ping in the wrong unit or from the wrong clock.
      EXPECT_LT(*figures.pingMs, *row.pingAtLeast + 1000);
    }
  }
}

TEST(NetworkGraph, EachFigureLeavesWithItsWindowAndAReconnectShows) {
  HeadlessClient game;
  game.Activate();
  ASSERT_TRUE(game.AcceptConnection());
  Receive(game, {Pong(net::EpochMillis() - 40)});
  ASSERT_TRUE(Figures(game).pingMs.has_value());
  EXPECT_EQ(Figures(game).linesPerSecond, 1);

  // Receive has already run 17 ms past the line, so this puts it at least 1,017 ms back, outside
  // the one-second window.
  game.RunForMs(1000);
  EXPECT_EQ(Figures(game).linesPerSecond, 0) << "a second later";
  EXPECT_EQ(Figures(game).bytesPerSecond, 0);
  EXPECT_TRUE(Figures(game).pingMs.has_value()) << "a ping stays for 10 s";
  // Now at least 17 + 1,000 + 9,000 = 10,017 ms have passed since the Pong, just over the 10 s a
  // ping is kept.
  game.RunForMs(9000);
  EXPECT_FALSE(Figures(game).pingMs.has_value()) << "10 s after its Pong";

  game.server.Reset();
  // The reset crosses a real socket, which the virtual clock does not drive, so the test waits
  // until it has reached the client's end before running the client on.
  ASSERT_TRUE(WaitReadable(game.Window().socket->Handle(), 5000));
  const auto retried = [&] { return CountLogged(game, kReconnecting) == 1; };
  ASSERT_GE(MsUntil(game, retried, 4000), 0);
  // One more frame after the log line, so that the graph has taken in the reconnect before its
  // figure is read.
  game.RunForMs(17);
  EXPECT_EQ(Figures(game).reconnects, 1);
}

// A server that answers Pings and then sends nothing: the graph says how long it has been silent
// and shades the ping's row where it was, until a byte comes again.
TEST(NetworkGraph, MarksAStallWithTheTimeSinceTheLastByte) {
  HeadlessClient game;
  game.Activate();
  ASSERT_TRUE(game.AcceptConnection());
  Receive(game, {Pong(net::EpochMillis() - 40)});
  // With the 17 ms of Receive the silence is about 917 ms here and about 2,517 ms after the next
  // run. The bounds below are in microseconds and leave roughly 0.1 s on either side.
  game.RunForMs(900);
  EXPECT_FALSE(Figures(game).silence.has_value()) << "under a second of silence is no stall";
  game.RunForMs(1600);
  ASSERT_TRUE(Figures(game).silence.has_value());
  EXPECT_GE(*Figures(game).silence, 2'400'000);
  EXPECT_LE(*Figures(game).silence, 2'600'000);

  app::GameWindow& window = game.Window();
  PressAndRelease(game, kF2);
  window.RunFrame();
  // The stall's shade, orange (0x0080FF as the platform writes colours), in the ping's row.
  constexpr std::uint32_t kStallPixel = 0xFF8000;
  const platform::Rect panel = ui::NetworkGraphArea(window.ClientWidth());
  // Counts exact matches of the shade in the panel's top 25 pixel rows, where the ping's row lies.
  // Right and bottom edges of a Rect are exclusive.
  int shaded = 0;
  for (int y = panel.top; y < panel.top + 25; ++y) {
    for (int x = panel.left; x < panel.right; ++x) shaded += window.GetCanvas().PixelAt(x, y) == kStallPixel ? 1 : 0;
  }
  EXPECT_GT(shaded, 100) << "the columns of the last 1.5 s, shaded";

  // The line's Type plays no part here: the arrival of bytes is what ends the silence.
  Receive(game, {"{\"Type\":\"Nothing\"}"});
  EXPECT_FALSE(Figures(game).silence.has_value()) << "a byte ends the stall";
}

TEST(NetworkGraph, CountsTheOutgoingLinesTheQueueDropped) {
  HeadlessClient game;
  game.Activate();
  ASSERT_TRUE(game.AcceptConnection());
  // A server that reads nothing, with little room on our side: the queue fills and drops.
  const int small = 4096;
  // A small kernel buffer fills quickly, so the eight lines of 65,536 characters have to pile up
  // in the client's own queue.
  setsockopt(game.Window().socket->Handle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  const std::u16string long_line(64 * 1024, u'z');
  for (int i = 0; i < 8; ++i) net::SendLine(game.Window().Link(), long_line);
  const std::int64_t dropped = game.State().connection.droppedLines;
  // Without this the comparison below could pass as 0 == 0. The count is taken before the frame,
  // so equality also needs the frame itself to drop nothing more.
  ASSERT_GT(dropped, 0);
  game.Window().RunFrame();
  EXPECT_EQ(Figures(game).droppedLines, dropped);
}

// Remote avatars at rest on and around the panel's corner of the window, and one far from it.
void PlaceAvatarsAtRest(HeadlessClient& game) {
  // Avatars are 65 pixels square, so the one at top -20 is cut by the window's upper edge.
  const struct {
    const char16_t* name;
    int left, top;
  } avatars[] = {{u"aA1", 400, 20}, {u"bB2", 560, 90}, {u"cC3", 600, -20}, {u"dD4", 360, 100}, {u"eE5", 100, 120}};
  for (const auto& placed : avatars) {
    ASSERT_EQ(protocol::AddRemotePlayer(placed.name, game.State().connection.roster, game.Window().remoteAvatars),
              protocol::RosterResult::kAdded);
    // The target is set to the very place the avatar is put below. If the two differed, the avatar
    // would glide from frame to frame and the pixel comparisons would see that movement as well as
    // the graph.
    protocol::RetargetRemotePlayer(placed.name, placed.left, placed.top, game.State().connection.roster,
                                   game.Window().remoteAvatars);
    platform::Shape* avatar = client::FindAvatar(game.Window(), placed.name);
    avatar->SetLeft(placed.left);
    avatar->SetTop(placed.top);
  }
}

// Returns a copy, since the canvas is drawn over by later frames. Pixels lie row by row: (x, y) is
// at y * width + x.
std::vector<std::uint32_t> PixelsOf(const platform::Canvas& canvas) {
  const std::uint32_t* pixels = canvas.Pixels();
  return {pixels, pixels + static_cast<std::size_t>(canvas.Width()) * canvas.Height()};
}

TEST(NetworkGraph, DrawsInsideItsPanelAtTheTopRightAndLeavesEveryOtherPixel) {
  HeadlessClient game;
  PlaceAvatarsAtRest(game);
  app::GameWindow& window = game.Window();
  window.RunFrame();
  const std::vector<std::uint32_t> hidden = PixelsOf(window.GetCanvas());
  // The press alone shows the graph; the key stays down for the rest of the test.
  window.KeyDown(kF2, kF2);
  window.RunFrame();
  const std::vector<std::uint32_t> shown = PixelsOf(window.GetCanvas());

  const platform::Rect panel = ui::NetworkGraphArea(window.ClientWidth());
  EXPECT_EQ(panel.right, window.ClientWidth() - 6);
  EXPECT_EQ(panel.top, 6);
  const int width = window.GetCanvas().Width();
  std::size_t changed_inside = 0;
  for (int y = 0; y < window.GetCanvas().Height(); ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      const bool inside = x >= panel.left && x < panel.right && y >= panel.top && y < panel.bottom;
      if (inside) {
        changed_inside += shown[i] != hidden[i] ? 1 : 0;
        continue;
      }
      // An ASSERT, so that a frame that differs everywhere reports its first pixel and stops
      // instead of failing once per pixel.
      ASSERT_EQ(shown[i], hidden[i]) << x << "," << y;
    }
  }
  const auto panel_pixels = static_cast<std::size_t>(panel.right - panel.left) * (panel.bottom - panel.top);
  // Nine tenths rather than all, because a pixel whose colour happens to equal what the panel
  // draws there does not count as changed.
  EXPECT_GT(changed_inside, panel_pixels * 9 / 10) << "the translucent panel covers its corner";
  // Each current value's box is the system's text, inside the panel.
  EXPECT_EQ(window.GetCanvas().SystemTextAreas().size(), 8u);
  for (const platform::Rect& text : window.GetCanvas().SystemTextAreas()) {
    EXPECT_TRUE(text.left >= panel.left && text.right <= panel.right && text.top >= panel.top &&
                text.bottom <= panel.bottom);
  }
}

TEST(NetworkGraph, WhileHiddenAFrameIsTheFrameWithoutIt) {
  HeadlessClient game;
  PlaceAvatarsAtRest(game);
  app::GameWindow& window = game.Window();
  const platform::Canvas& canvas = window.GetCanvas();
  // Several frames run first so that the drawing has settled and the next one is idle; Generation
  // rises when the canvas is drawn and stays put otherwise.
  for (int i = 0; i < 3; ++i) window.RunFrame();
  const std::vector<std::uint32_t> without = PixelsOf(canvas);
  const std::uint64_t idle = canvas.Generation();
  window.RunFrame();
  EXPECT_EQ(canvas.Generation(), idle) << "an idle frame is not drawn again";

  PressAndRelease(game, kF2);
  window.RunFrame();
  const std::uint64_t first_shown = canvas.Generation();
  EXPECT_GT(first_shown, idle);
  window.RunFrame();
  EXPECT_GT(canvas.Generation(), first_shown) << "shown, the graph moves on with every frame";

  PressAndRelease(game, kF2);
  window.RunFrame();
  // Compared with the copy from before the graph was ever shown, so hiding it must leave no trace
  // in any pixel.
  EXPECT_EQ(PixelsOf(canvas), without);
  EXPECT_TRUE(canvas.SystemTextAreas().empty()) << "the frame's clear forgets the graph's text";
  const std::uint64_t hidden_again = canvas.Generation();
  window.RunFrame();
  EXPECT_EQ(canvas.Generation(), hidden_again) << "hidden again, an idle frame is not drawn again";
}

// What a session's frames did: where the avatars went and the reports the server read.
struct Played {
  int localLeft = 0, localTop = 0, remoteLeft = 0, remoteTop = 0;
  std::vector<std::string> reports;
  // The defaulted comparison covers each field, so one added later is compared without further
  // code.
  bool operator==(const Played&) const = default;
};

// The key is the one thing that differs between two calls; times and the rest of the input must
// stay the same for the results to be comparable.
Played PlayWith(std::uint16_t first_key) {
  HeadlessClient game;
  game.Activate();
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
  // compile in a function that returns one.
  EXPECT_TRUE(game.AcceptConnection());
  client::ClientState& state = game.State();
  protocol::AddRemotePlayer(u"aA1", state.connection.roster, game.Window().remoteAvatars);
  protocol::RetargetRemotePlayer(u"aA1", 500, 40, state.connection.roster, game.Window().remoteAvatars);
  PressAndRelease(game, first_key);
  game.Window().KeyDown(kD, kD);
  game.RunForMs(700);
  game.Window().KeyUp(kD, kD);
  // Runs on after the release, so that its report and the last glide steps fall inside the
  // session.
  game.RunForMs(300);
  Played played;
  played.localLeft = game.Window().localAvatar->Left();
  played.localTop = game.Window().localAvatar->Top();
  const platform::Shape* remote = client::FindAvatar(game.Window(), u"aA1");
  played.remoteLeft = remote->Left();
  played.remoteTop = remote->Top();
  std::string line;
  while (game.server.ReadLine(line, 100)) {
    // The client writes a space after the colon, unlike the server lines built in these tests, and
    // the prefix must match that. Lines of other types are left out of the comparison.
    if (line.starts_with("{\"Type\": \"PlayerTick\"")) played.reports.push_back(line);
  }
  return played;
}

TEST(NetworkGraph, ShowingItChangesNothingTheFrameStepDoes) {
  // Q and F2 alike send their release's report; only F2 shows the graph.
  const Played hidden = PlayWith(kQ);
  const Played shown = PlayWith(kF2);
  EXPECT_EQ(shown, hidden);
  // These three checks keep the comparison above from passing on two sessions in which nothing
  // happened.
  EXPECT_GT(hidden.localLeft, 56) << "the local avatar moved";
  EXPECT_GT(hidden.remoteLeft, 0) << "the remote avatar glided";
  EXPECT_GE(hidden.reports.size(), 4u) << "the releases' reports and the timer's";
}

}  // namespace
