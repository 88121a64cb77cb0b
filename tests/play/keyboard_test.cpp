// Key presses and releases on the game window: the flags they set, by the keys' places, the
// actions of T and E, by their letters, the key settings file's movement keys, and the report
// every release sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/core/console_window.h"
#include "platform/core/picture_files.h"
#include "platform/core/wall_clock.h"
#include "play/keyboard.h"
#include "tests/support/headless_client_helpers.h"
#include "text/codepage.h"

namespace {

// Drives the game window with key strokes in a headless client, then reads back the movement
// flags, the log, the console's visibility, the report timer and the lines the test server
// received. Most tests are tables, and a row gets its own client, activated and connected before
// the first stroke, so nothing carries over between rows; the key settings test shares one client
// and releases its keys instead. A stroke is a pair, the key's code by its letter and the code of
// its place, and the two differ just where a layout is being tested. Game state is compared
// through a Flags copy, which can be printed and compared whole.
constexpr std::uint16_t kShift = 0x10, kCtrl = 0x11, kSpace = 0x20;
// A letter key's code is its upper-case character code, so W is 0x57. The lower-case character is
// 0x20 higher, which turns W into 0x77, a function key's code; mixing up characters and key codes
// would therefore still give a valid key.
constexpr std::uint16_t kA = 0x41, kD = 0x44, kE = 0x45, kQ = 0x51, kS = 0x53, kT = 0x54, kW = 0x57;
constexpr std::uint16_t kF8 = 0x77;   // what a lower-case w's character code would be taken for
constexpr std::uint16_t kF2 = 0x71;   // a lower-case q's character code
constexpr std::uint16_t kF11 = 0x7A;  // a lower-case z's
constexpr std::uint16_t kF12 = 0x7B;  // a { character's code

// The six flags a stroke can change, as a plain value. The order of the members matters: FlagsOf
// and the {true, true, ...} rows fill them by position, and designated initializers must name them
// in this order to compile.
struct Flags {
  bool up = false, down = false, left = false, right = false, sprint = false, dash = false;
  // Compares all six members, so a flag set by mistake fails a row just as a missing one does.
  bool operator==(const Flags&) const = default;
};

// Lets gtest print a mismatch by flag name; the bools come out as 0 or 1. It has to stay in the
// namespace of Flags, where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const Flags& f) {
  return out << "{up " << f.up << ", down " << f.down << ", left " << f.left << ", right " << f.right << ", sprint "
             << f.sprint << ", dash " << f.dash << "}";
}

// Copies by position, and since all six are bools the compiler would not notice two of them
// swapped. A new flag has to be added here, in the printer and in SetAllFlags as well as in Flags.
Flags FlagsOf(const client::MovementState& s) {
  return {s.moveUp, s.moveDown, s.moveLeft, s.moveRight, s.sprintHeld, s.dashPending};
}

// The starting point for the release tests: with everything set, a row shows both that the right
// flag was cleared and that no other one was.
void SetAllFlags(client::MovementState& s) {
  s.moveUp = s.moveDown = s.moveLeft = s.moveRight = s.sprintHeld = s.dashPending = true;
}

// One row of presses and the state they leave. The presses are key-downs in order, so a code
// listed twice in a row stands for auto-repeat.
struct KeyDownCase {
  const char* name;
  std::vector<std::uint16_t> presses;
  Flags flags;
  // How many reconnect lines the log must hold; rows that leave it out expect none.
  std::size_t reconnectAttempts = 0;
};

// No frame is run between the presses and the checks, so the dash can still be seen pending and
// the report timer has had no reason to start. The flags are plain states, and three key-downs of
// W leave the same result as one, whereas E acts on each key-down: three of them log three
// attempts.
TEST(Keyboard, KeyDownsSetTheirFlagsAndRunTheirActions) {
  const KeyDownCase cases[] = {
      {"W", {kW}, {.up = true}},
      {"A", {kA}, {.left = true}},
      {"S", {kS}, {.down = true}},
      {"D", {kD}, {.right = true}},
      {"Shift", {kShift}, {.sprint = true}},
      {"Space", {kSpace}, {.dash = true}},
      {"Q has no action", {kQ}, {}},
      {"F8 is not W", {kF8}, {}},
      {"F2 moves nothing", {kF2}, {}},
      {"Ctrl+W moves up like W", {kCtrl, kW}, {.up = true}},
      {"Shift+W sprints up", {kShift, kW}, {.up = true, .sprint = true}},
      {"auto-repeat of a held W", {kW, kW, kW}, {.up = true}},
      {"both Shift keys, same code", {kShift, kShift}, {.sprint = true}},
      {"E makes a reconnect attempt", {kE}, {}, 1},
      {"auto-repeat of a held E attempts again", {kE, kE, kE}, {}, 3},
  };
  for (const KeyDownCase& test : cases) {
    SCOPED_TRACE(test.name);
    HeadlessClient game;
    game.Activate();
    ASSERT_TRUE(game.AcceptConnection());
    // The same code serves as letter and place, as on a layout where each key sits at its own
    // place.
    for (std::uint16_t key : test.presses) game.Window().KeyDown(key, key);
    EXPECT_EQ(FlagsOf(game.State().movement), test.flags);
    EXPECT_EQ(CountLogged(game, kReconnecting), test.reconnectAttempts);
    EXPECT_TRUE(game.Window().socket->Active()) << "an attempt while connected disturbs nothing";
    EXPECT_FALSE(game.Window().reportTimer->Enabled()) << "only a frame that moves starts the reports";
    EXPECT_EQ(game.server.ReadAvailable(), "") << "a key-down sends nothing";
    EXPECT_TRUE(game.errors.empty());
  }
}

// The movement keys go by their places, so they lie under the same fingers whatever the layout;
// the keys that name a command go by their letters, wherever the layout puts them. A key that
// moves does nothing else.
struct LayoutCase {
  // One stroke whose letter and place may differ.
  const char* name;
  // The key is what the layout makes of the stroke, the place is the code of the position pressed.
  // A French Z is typed where W otherwise lies, so its row is {kZ, kW} and it moves up.
  std::uint16_t key, place;
  Flags flags;
  std::size_t reconnectAttempts = 0;
  bool consoleShown = false;
};

// Each row checks the flags, the reconnect count and the console together, so a stroke taken both
// by place and by letter would show. The Dvorak E at the D place is the case where both apply: it
// sets right, and the letter's reconnect is not made. The Dvorak D at the H place is the opposite,
// a movement letter that moves nothing.
TEST(Keyboard, MovementKeysGoByPlaceAndCommandKeysByLetter) {
  constexpr std::uint16_t kComma = 0xBC, kK = 0x4B, kH = 0x48, kO = 0x4F, kY = 0x59, kZ = 0x5A;
  const LayoutCase cases[] = {
      {"French Z, at the W place, moves up", kZ, kW, {.up = true}},
      {"French Q, at the A place, moves left", kQ, kA, {.left = true}},
      {"French A, at the Q place, moves nothing", kA, kQ, {}},
      {"French W, at the Z place, moves nothing", kW, kZ, {}},
      {"German Y, at the Z place, moves nothing", kY, kZ, {}},
      {"Dvorak comma, at the W place, moves up", kComma, kW, {.up = true}},
      {"Dvorak O, at the S place, moves down", kO, kS, {.down = true}},
      {"Dvorak E, at the D place, moves right and does not reconnect", kE, kD, {.right = true}},
      {"Dvorak D, at the H place, moves nothing", kD, kH, {}},
      {"Dvorak T, at the K place, shows the console", kT, kK, {}, 0, true},
      {"Colemak E, at the K place, makes a reconnect attempt", kE, kK, {}, 1},
      {"Shift and Space have one place on every layout", kShift, kShift, {.sprint = true}},
  };
  for (const LayoutCase& test : cases) {
    SCOPED_TRACE(test.name);
    HeadlessClient game;
    // Declared after the client and so destroyed before it, which is why the client is given a
    // null window at the end of the row. The console is never shown by the test itself, so it can
    // be visible only through the key.
    platform::ConsoleWindow console(game.loop);
    game.client->console.SetWindow(&console);
    game.Activate();
    ASSERT_TRUE(game.AcceptConnection());
    game.Window().KeyDown(test.key, test.place);
    EXPECT_EQ(FlagsOf(game.State().movement), test.flags);
    EXPECT_EQ(CountLogged(game, kReconnecting), test.reconnectAttempts);
    EXPECT_EQ(console.Visible(), test.consoleShown);

    // Sends the same pair as the key-down. A release judged by the letter would look for Z here
    // and leave the up flag set.
    game.Window().KeyUp(test.key, test.place);
    EXPECT_EQ(FlagsOf(game.State().movement), Flags{}) << "the release at the same place clears it";
    game.client->console.SetWindow(nullptr);
  }
}

// ReleaseHeldKeys takes no arguments, so the window has to remember the place of each held key as
// well as its letter. With the letter alone, the French Z would be released as Z and the avatar
// would go on moving up.
TEST(Keyboard, LosingTheFocusReleasesAMovementKeyByItsPlace) {
  HeadlessClient game;
  game.Activate();
  ASSERT_TRUE(game.AcceptConnection());
  game.Window().KeyDown(0x5A, kW);  // French Z
  game.Window().KeyDown(kShift, kShift);
  // Makes sure there is something to release; without it the check for empty flags below could
  // pass although the presses had done nothing.
  ASSERT_EQ(FlagsOf(game.State().movement), (Flags{.up = true, .sprint = true}));
  game.Window().ReleaseHeldKeys();
  EXPECT_EQ(FlagsOf(game.State().movement), Flags{});
  std::string report;
  EXPECT_TRUE(game.server.ReadLine(report));
  EXPECT_TRUE(game.server.ReadLine(report)) << "each released key reports";
}

// The key settings file binds the movements elsewhere: the keys it names move, the default
// ones it replaced no longer do, and what it could not take is in the console from the start.
TEST(Keyboard, TheKeySettingsFileBindsTheMovements) {
  constexpr std::uint16_t kUp = 0x26, kI = 0x49;
  // The settings have to be filled in before the client is constructed, because the file is taken
  // in at the start and its complaints are expected as the first log line.
  app::ClientSettings settings;
  settings.keySettings = {platform::SettingsFile::State::kRead, "/home/p/keys.conf",
                          "up = Up\nright = E\nleft = Nope\ndown = I\n", ""};
  HeadlessClient game(settings);
  ASSERT_FALSE(game.log.empty());
  EXPECT_EQ(game.log.front(), "/home/p/keys.conf, line 3: unknown key \"Nope\"; left stays on A");
  game.Activate();
  ASSERT_TRUE(game.AcceptConnection());
  // Shares the row type of the key-down test, but the reconnect counts are not compared row by
  // row; one check after the loop covers them all.
  const KeyDownCase cases[] = {
      {"the Up arrow moves up", {kUp}, {.up = true}},
      {"W no longer does", {kW}, {}},
      {"E's place moves right, and makes no reconnect attempt", {kE}, {.right = true}},
      {"D no longer moves", {kD}, {}},
      {"A still moves left, the file's line for it refused", {kA}, {.left = true}},
      {"I moves down", {kI}, {.down = true}},
      {"T still shows the console", {kT}, {}},
  };
  // All rows run on one client, so the releases at the end of the loop body are needed: a flag
  // left set would show up in the next row's comparison.
  for (const KeyDownCase& test : cases) {
    SCOPED_TRACE(test.name);
    for (std::uint16_t key : test.presses) game.Window().KeyDown(key, key);
    EXPECT_EQ(FlagsOf(game.State().movement), test.flags);
    for (std::uint16_t key : test.presses) game.Window().KeyUp(key, key);
  }
  // Counts over the whole log, the E row included: once E is bound to a movement, its command is
  // gone.
  EXPECT_EQ(CountLogged(game, kReconnecting), 0u);
}

// The console is shown first so that hiding it can be observed. Nothing is connected here, so the
// T key is seen to work without a connection.
TEST(Keyboard, TShowsTheConsoleThatActivationHid) {
  HeadlessClient game;
  platform::ConsoleWindow console(game.loop);
  game.client->console.SetWindow(&console);
  console.Show();
  game.Activate();
  // Hiding is not closing: the console still counts as allocated, and T brings the same window
  // back.
  EXPECT_TRUE(game.client->console.Allocated());
  EXPECT_FALSE(console.Visible()) << "the first activation hides the console";
  // Calls the key handler directly with the window's controls, past the window's own key-down
  // path.
  play::OnKeyPressed(game.Window().Controls(), kT, kT);
  EXPECT_TRUE(console.Visible());
  game.client->console.SetWindow(nullptr);
}

// One release and the flags that remain after it.
struct KeyUpCase {
  const char* name;
  std::uint16_t release;
  Flags flags;  // after the release, from every flag set
};

// Each row starts from all flags set and a running timer, neither of them brought about by keys,
// so a release must do its work even when the window saw no key-down. A movement key's row lacks
// just its own flag; keys without one leave all six as they were, and still stop the timer and
// send a report.
TEST(Keyboard, EveryReleaseClearsItsFlagStopsTheReportsAndSendsOneAtOnce) {
  const KeyUpCase cases[] = {
      {"W", kW, {.down = true, .left = true, .right = true, .sprint = true, .dash = true}},
      {"A", kA, {.up = true, .down = true, .right = true, .sprint = true, .dash = true}},
      {"S", kS, {.up = true, .left = true, .right = true, .sprint = true, .dash = true}},
      {"D", kD, {.up = true, .down = true, .left = true, .sprint = true, .dash = true}},
      // Either Shift key clears it, even while the other is still down.
      {"Shift", kShift, {.up = true, .down = true, .left = true, .right = true, .dash = true}},
      {"Space leaves the dash to the frame", kSpace, {true, true, true, true, true, true}},
      {"Q", kQ, {true, true, true, true, true, true}},
      {"T", kT, {true, true, true, true, true, true}},
      {"E", kE, {true, true, true, true, true, true}},
      {"F2", kF2, {true, true, true, true, true, true}},
      {"F11", kF11, {true, true, true, true, true, true}},
  };
  for (const KeyUpCase& test : cases) {
    SCOPED_TRACE(test.name);
    HeadlessClient game;
    game.Activate();
    ASSERT_TRUE(game.AcceptConnection());
    SetAllFlags(game.State().movement);
    // Switched on by hand because no moving frame has run. With the timer off from the start, the
    // check that the release stops it would prove nothing.
    game.Window().reportTimer->SetEnabled(true);

    game.Window().KeyUp(test.release, test.release);

    EXPECT_EQ(FlagsOf(game.State().movement), test.flags);
    EXPECT_FALSE(game.Window().reportTimer->Enabled());
    EXPECT_EQ(CountLogged(game, kReconnecting), 0u) << "E acts on its key-down only";
    std::string report;
    ASSERT_TRUE(game.server.ReadLine(report));
    // Nothing has moved the avatar: the report carries where the layout put it.
    EXPECT_EQ(report, "{\"Type\": \"PlayerTick\", \"Username\": \"" + text::ToUtf8(game.State().username) +
                          "\", \"X\": 56, \"Y\": 200}");
    // A timeout of 0 does not wait; it looks for a further line that has already arrived.
    EXPECT_FALSE(game.server.ReadLine(report, 0)) << "one report per release";
  }
}

// A sequence of F2 strokes and whether the graph is shown after the last of them.
struct GraphToggleCase {
  const char* name;
  // F2's strokes in order: a key-down, or with `false` a key-up.
  std::vector<bool> downs;
  // The graph starts hidden, so an odd number of separate presses leaves it shown and an even
  // number hidden.
  bool shown;
};

// The graph switches on a key-down that follows a release, not on auto-repeat. In the last row the
// first key-down shows it, the second is a repeat and is ignored, the release ends the press, the
// next key-down hides it, and its repeat changes nothing.
TEST(Keyboard, F2ShowsOrHidesTheNetworkGraphOnItsFirstKeyDown) {
  const GraphToggleCase cases[] = {
      {"a key-down shows it", {true}, true},
      {"the release leaves it shown", {true, false}, true},
      {"a second press hides it", {true, false, true}, false},
      {"auto-repeat switches once", {true, true, true}, true},
      {"pressed again after auto-repeat", {true, true, false, true, true}, false},
  };
  for (const GraphToggleCase& test : cases) {
    SCOPED_TRACE(test.name);
    HeadlessClient game;
    game.Activate();
    ASSERT_TRUE(game.AcceptConnection());
    for (bool down : test.downs) {
      if (down) game.Window().KeyDown(kF2, kF2);
      if (!down) game.Window().KeyUp(kF2, kF2);
    }
    EXPECT_EQ(game.State().networkGraph.shown, test.shown);
    // Key-downs send nothing, so the server must have exactly as many reports as there are
    // releases: the last row has four key-downs and one release, hence one report.
    const auto releases = static_cast<std::size_t>(std::count(test.downs.begin(), test.downs.end(), false));
    std::string report;
    for (std::size_t i = 0; i < releases; ++i) EXPECT_TRUE(game.server.ReadLine(report)) << "each release reports";
    EXPECT_FALSE(game.server.ReadLine(report, 0)) << "and nothing else went out";
  }
}

// Frames run both before the press and while the key is held, so this also covers what the frames
// do with a key that sets no flag: the avatar stays at its place and no series of reports begins.
TEST(Keyboard, PressingAndReleasingAKeyWithoutActionReportsTheUnchangedPosition) {
  HeadlessClient game;
  game.Activate();
  ASSERT_TRUE(game.AcceptConnection());
  game.RunForMs(100);
  game.Window().KeyDown(kQ, kQ);
  game.RunForMs(100);
  game.Window().KeyUp(kQ, kQ);
  std::string report;
  ASSERT_TRUE(game.server.ReadLine(report));
  EXPECT_EQ(report, "{\"Type\": \"PlayerTick\", \"Username\": \"" + text::ToUtf8(game.State().username) +
                        "\", \"X\": 56, \"Y\": 200}");
  EXPECT_FALSE(game.server.ReadLine(report, 0)) << "standing still, the release is the only report";
}

// Stands in for the player's pictures folder: says what it was asked and answers as told.
class FakePictures final : public platform::PictureFiles {
 public:
  // Notes the time and the canvas size, not the pixels, and writes nothing to disk.
  platform::SavedPicture SaveScreenshot(std::int64_t time_of_day_micros, const platform::Canvas& canvas) override {
    asked.push_back({time_of_day_micros, canvas.Width(), canvas.Height()});
    return answer;
  }
  // The arguments of one call, comparable so that a test can check them at once.
  struct Asked {
    std::int64_t micros;
    int width, height;
    bool operator==(const Asked&) const = default;
  };
  // One entry per call, refused saves included, so its size is the number of attempts.
  std::vector<Asked> asked;
  // Has to be set before the key is pressed; a filled error makes the save a failed one.
  platform::SavedPicture answer;
};

// Gives the same time on every call, so the test can ask it again later and get the very value the
// screenshot was taken with.
class FixedWallClock final : public platform::WallClock {
 public:
  std::int64_t NowMicros() const override { return 1'797'600'207'000'000; }
};

// One sequence of strokes with the answer the pictures folder gives and the log lines expected
// from it.
struct ScreenshotCase {
  const char* name;
  std::vector<std::pair<std::uint16_t, bool>> strokes;  // a key and whether it goes down
  // Empty means the client gets no key settings at all, and the default keys apply.
  std::string keys;                                     // the key settings file
  platform::SavedPicture answer;
  // Its length is used twice: as the number of screenshot lines in the log and as the number of
  // saves asked for.
  std::vector<std::string> logged;
};

// The press counts, not the key-downs: three key-downs before one release ask for a single
// picture, and a release in between makes it two. A movement binding comes before the key's own
// command, so F12 bound to dash asks for none.
TEST(Keyboard, F12SavesOneScreenshotAPressAndSaysWhereItWent) {
  const platform::SavedPicture saved{.path = "/home/p/Pictures/game-client-2026-12-18-14-03-27.png", .error = {}};
  const platform::SavedPicture refused{.path = "/home/p/Pictures", .error = "Permission denied"};
  const ScreenshotCase cases[] = {
      {"a press", {{kF12, true}, {kF12, false}}, "", saved, {"Screenshot saved: " + saved.path}},
      {"a held F12's auto-repeat saves no more",
       {{kF12, true}, {kF12, true}, {kF12, true}, {kF12, false}},
       "",
       saved,
       {"Screenshot saved: " + saved.path}},
      {"two presses, two pictures",
       {{kF12, true}, {kF12, false}, {kF12, true}, {kF12, false}},
       "",
       saved,
       {"Screenshot saved: " + saved.path, "Screenshot saved: " + saved.path}},
      {"a folder that cannot be written is one line",
       {{kF12, true}, {kF12, false}},
       "",
       refused,
       {"Screenshot not saved: /home/p/Pictures: Permission denied"}},
      {"F12 bound to a movement moves and saves nothing", {{kF12, true}, {kF12, false}}, "dash = F12\n", saved, {}},
  };
  for (const ScreenshotCase& test : cases) {
    SCOPED_TRACE(test.name);
    // The pictures folder and the clock are declared before the client, which is given pointers to
    // them, and so they outlive it.
    FakePictures pictures;
    pictures.answer = test.answer;
    const FixedWallClock wall_clock;
    app::ClientSettings settings;
    settings.pictureFiles = &pictures;
    settings.wallClock = &wall_clock;
    if (!test.keys.empty()) settings.keySettings = {platform::SettingsFile::State::kRead, "keys.conf", test.keys, ""};
    HeadlessClient game(settings);
    game.Activate();
    ASSERT_TRUE(game.AcceptConnection());
    for (const auto& [key, down] : test.strokes) {
      if (down) game.Window().KeyDown(key, key);
      if (!down) game.Window().KeyUp(key, key);
    }
    std::vector<std::string> logged;
    // The log holds other lines too, so just those that begin with the word the rows expect are
    // compared.
    for (const std::string& line : game.log) {
      if (line.starts_with("Screenshot")) logged.push_back(line);
    }
    EXPECT_EQ(logged, test.logged);
    // A refused save was still asked for and is logged in one line, so the two counts agree in
    // that row too. In the row with F12 bound to a movement both are 0, and the loop below has
    // nothing to check.
    ASSERT_EQ(pictures.asked.size(), test.logged.size());
    const platform::Canvas& canvas = game.Window().GetCanvas();
    for (const FakePictures::Asked& asked : pictures.asked) {
      EXPECT_EQ(asked, (FakePictures::Asked{wall_clock.NowMicros(), canvas.Width(), canvas.Height()}))
          << "the game area, named by the session's time of day";
    }
    // A folder that cannot be written is reported in the log and does not become an error of the
    // client.
    EXPECT_TRUE(game.errors.empty());
  }
}

}  // namespace
