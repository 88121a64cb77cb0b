// The frame step's walk over the roster: how remote avatars approach their targets, how the walk
// survives events that change the roster under it, and what one frame leaves on the canvas.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "client/avatar_names.h"
#include "tests/support/headless_client.h"
#include "text/codepage.h"
#include "play/frame_step.h"
#include "play/keyboard.h"
#include "protocol/roster.h"
#include "ui/remote_avatars.h"
#include "tests/support/roster_views.h"

namespace {

// Checks the frame step by calling play::RunFrame directly, so a test decides how many frames run
// and can compare positions, pixels and the frame count after each. Players enter through the same
// protocol functions that change the roster for the server, with the window's hooks creating their
// avatars. To disturb a walk, a test posts a closure to the loop beforehand; the walk processes
// messages after drawing a remote avatar, so the closure runs once the first avatar is done and
// before the second is reached. The drawing tests then compare whole canvases between the two
// drawing modes.
constexpr std::uint32_t kBackground = 0xF0F0F0;
// Canvas pixels are 0x00RRGGBB: the frame step's green 0x008000 stays, yellow 0x00FFFF turns.
constexpr std::uint32_t kGreenPixel = 0x008000;
// The frame step's colours have red in the lowest byte, the canvas has it in the third, so
// 0x00FFFF becomes 0xFFFF00. Green sits in the middle byte and reads the same either way.
constexpr std::uint32_t kYellowPixel = 0xFFFF00;

// A remote player announced and moved by the server, its avatar put at (left, top).
platform::Shape& AddPlayer(HeadlessClient& game, std::u16string_view name, int left, int top, int target_x,
                           int target_y) {
  // The protocol functions change the roster and call these hooks for the window's side, so one
  // call adds both the entry and its avatar.
  ui::WindowRoster& hooks = game.Window().remoteAvatars;
  EXPECT_EQ(protocol::AddRemotePlayer(name, game.State().connection.roster, hooks), protocol::RosterResult::kAdded);
  platform::Shape* avatar = client::FindAvatar(game.Window(), name);
  EXPECT_NE(avatar, nullptr);
  // The position is set on the avatar itself, while the target below goes through the roster, so a
  // test can choose any gap between them.
  avatar->SetLeft(left);
  avatar->SetTop(top);
  EXPECT_EQ(protocol::RetargetRemotePlayer(name, target_x, target_y, game.State().connection.roster, hooks),
            protocol::RosterResult::kRetargeted);
  // The reference lasts as long as the avatar: after a test removes the player or destroys the
  // control it must not be used.
  return *avatar;
}

// Takes away the entry and its avatar together. It is meant to be called from a posted closure
// too, in the middle of a walk.
void RemovePlayer(HeadlessClient& game, std::u16string_view name) {
  ui::WindowRoster& hooks = game.Window().remoteAvatars;
  EXPECT_EQ(protocol::RemoveRemotePlayer(name, game.State().connection.roster, hooks),
            protocol::RosterResult::kRemoved);
}

// Takes a position, not an avatar, so a test can also look where nothing should be drawn. An
// avatar at (300, 50) is probed at (332, 82).
std::uint32_t PixelAtCentre(HeadlessClient& game, int left, int top) {
  return game.Window().GetCanvas().PixelAt(left + 32, top + 32);
}

// The new position is rounded, a half going to the even pixel. From 0 the gap of 100 gives 5.56, a
// step of 6; the gap of 94 then gives 5.2, a step of 5. The ninth step starts at 37 with a gap of
// 63: 37 + 3.5 is 40.5, which goes to 40, a step of 3. At 92 the gap of 8 gives 0.44, which rounds
// away, so the avatar rests there.
TEST(RemoteApproach, GlidesAnEighteenthOfTheGapAndRestsShortOfTheTarget) {
  HeadlessClient game;
  platform::Shape& avatar = AddPlayer(game, u"bob", 0, 0, 100, 0);
  std::vector<int> steps;
  int last_move = 0;
  for (int frame = 1; frame <= 80; ++frame) {
    const int before = avatar.Left();
    play::RunFrame(game.Window().Scene());
    // Remembers the last frame with any movement; the frames after it, up to 80, show that the
    // avatar really has come to rest.
    if (avatar.Left() != before) last_move = frame;
    if (frame <= 9) steps.push_back(avatar.Left() - before);
  }
  EXPECT_EQ(steps, (std::vector<int>{6, 5, 5, 5, 4, 4, 4, 4, 3}));
  EXPECT_EQ(avatar.Left(), 92);
  EXPECT_EQ(last_move, 41);
  EXPECT_EQ(avatar.Top(), 0);
}

// The flag belongs to the local player's movement, yet it slows the remote avatars. At 88 the gap
// of 12 gives exactly a half, and 88.5 goes back to the even 88, so the avatar stops 12 pixels
// short instead of 8.
TEST(RemoteApproach, ShiftHeldSlowsItToATwentyFourth) {
  HeadlessClient game;
  platform::Shape& avatar = AddPlayer(game, u"bob", 0, 0, 100, 0);
  game.State().movement.sprintHeld = true;
  for (int frame = 0; frame < 120; ++frame) play::RunFrame(game.Window().Scene());
  EXPECT_EQ(avatar.Left(), 88);
}

// One frame's worth of movement along x: the flags held, where the avatar starts, where it is
// headed and where it must be afterwards.
struct ApproachRow {
  const char* what;
  bool shift, space;
  int from, target, afterOneFrame;
};

// A gap above 3 * speed moves; exactly 3 * speed lands on a half, which goes to the even pixel.
const ApproachRow kApproachRows[] = {
    {"gap 10 at speed 3 moves", false, false, 0, 10, 1},
    {"gap 9 from an odd coordinate moves to even", false, false, 1, 10, 2},
    {"gap 9 from an even coordinate stays", false, false, 0, 9, 0},
    {"gap 8 stays", false, false, 0, 8, 0},
    {"gap -9 from an odd coordinate moves to even", false, false, 101, 92, 100},
    {"gap -9 from an even coordinate stays", false, false, 100, 91, 100},
    {"gap 12 with Shift from an odd coordinate", true, false, 1, 13, 2},
    {"gap 11 with Shift stays", true, false, 1, 12, 1},
    {"dash frame: gap 309 from odd moves", false, true, 1, 310, 2},
    {"dash frame: gap 308 stays", false, true, 1, 309, 1},
    {"dash frame: gap 100 stays", false, true, 0, 100, 0},
    {"far beyond the window", false, false, 2'000'000'000, -2'000'000'000, 1'777'777'778},
};

// The share of the gap is a 18th, with Shift a 24th, and in a dash frame a 618th: a gap of 309
// from 1 gives 1.5, which goes to 2, while 308 gives 1.498 and stays at 1. In the last row the gap
// is -4,000,000,000, too large for 32 bits; an 18th of it is -222,222,222.2, and the avatar lands
// on 1,777,777,778.
TEST(RemoteApproach, OneFrameMovesOnlyWhatTheRoundingLets) {
  for (const ApproachRow& row : kApproachRows) {
    SCOPED_TRACE(row.what);
    HeadlessClient game;
    platform::Shape& avatar = AddPlayer(game, u"bob", row.from, 0, row.target, 0);
    game.State().movement.sprintHeld = row.shift;
    // Set directly, with no key pressed, so the row's single frame is the dash frame.
    game.State().movement.dashPending = row.space;
    play::RunFrame(game.Window().Scene());
    EXPECT_EQ(avatar.Left(), row.afterOneFrame);
  }
}

// With "first" gone, "second" moves to index 0 while the walk goes on to index 1, which no longer
// exists. The walk has to notice the shorter roster and end there; reading on would go past its
// end. The price is one frame in which the second player is neither moved nor drawn.
TEST(RosterWalk, AnEntryRemovedInsideTheWalkEndsItBeforeTheEntryThatMovedUp) {
  HeadlessClient game;
  AddPlayer(game, u"first", 0, 0, 100, 0);
  platform::Shape& second = AddPlayer(game, u"second", 300, 50, 400, 50);
  // Runs in the first avatar's ProcessMessages, as a dispatch tick with "PlayerRemove" would.
  game.loop.PostInput([&game] { RemovePlayer(game, u"first"); });

  play::RunFrame(game.Window().Scene());

  EXPECT_EQ(Names(game.State().connection.roster), std::vector<std::u16string>{u"second"});
  EXPECT_EQ(client::FindAvatar(game.Window(), u"first"), nullptr);
  EXPECT_EQ(second.Left(), 300) << "the entry that moved into index 0 waits for the next frame";
  // The window was cleared at the start of the frame, so an avatar passed over leaves plain
  // background.
  EXPECT_EQ(PixelAtCentre(game, 300, 50), kBackground) << "and is not drawn in this one";
  EXPECT_EQ(game.State().frameCount, 1);

  // The next walk starts at index 0 again and finds the second player there: the gap of 100 moves
  // it from 300 to 306.
  play::RunFrame(game.Window().Scene());
  EXPECT_EQ(second.Left(), 306);
  EXPECT_EQ(PixelAtCentre(game, 306, 50), kYellowPixel);
}

// The counterpart of a removal: the roster holds two entries when the frame ends, but the walk
// does not go on to the one that was added during it. Had it done so, the avatar would stand at
// 306 and be drawn.
TEST(RosterWalk, AnEntryAddedInsideTheWalkWaitsForTheNextFrame) {
  HeadlessClient game;
  AddPlayer(game, u"first", 0, 0, 100, 0);
  game.loop.PostInput([&game] { AddPlayer(game, u"late", 300, 50, 400, 50); });

  play::RunFrame(game.Window().Scene());

  ASSERT_EQ(game.State().connection.roster.Size(), 2u);
  EXPECT_EQ(client::FindAvatar(game.Window(), u"late")->Left(), 300);
  EXPECT_EQ(PixelAtCentre(game, 300, 50), kBackground);
}

// The local avatar is drawn in this frame too, but drawing it lets no messages through. The
// explicit ProcessMessages at the end shows that the closure was waiting in the queue and not
// lost.
TEST(RosterWalk, AnEmptyRosterLetsNoEventRun) {
  HeadlessClient game;
  bool ran = false;
  game.loop.PostInput([&ran] { ran = true; });
  play::RunFrame(game.Window().Scene());
  EXPECT_FALSE(ran) << "events run only after a remote avatar is drawn";
  game.loop.ProcessMessages();
  EXPECT_TRUE(ran);
}

// An entry without an avatar must not end the walk or hold up those behind it.
TEST(RosterWalk, AnEntryWithoutAnAvatarIsPassedOver) {
  HeadlessClient game;
  AddPlayer(game, u"ghost", 0, 0, 100, 0);
  platform::Shape& behind = AddPlayer(game, u"behind", 300, 50, 400, 50);
  // Destroys the control alone; the roster entry stays, which is how the two come to disagree.
  game.Window().Destroy(*client::FindAvatar(game.Window(), u"ghost"));

  for (int frame = 0; frame < 3; ++frame) play::RunFrame(game.Window().Scene());

  EXPECT_EQ(behind.Left(), 316) << "300 -> 306 -> 311 -> 316";
  EXPECT_EQ(PixelAtCentre(game, 316, 50), kYellowPixel);
  EXPECT_EQ(game.State().frameCount, 3);
}

// The outer walk moves a to 6, then b to 6, and in b's messages the nested frame runs: a and b go
// to 11, c from 0 to 6. Back in the outer walk c goes on from 6 to 11. So all three end with two
// moves, although c got both of them after the other two.
TEST(RosterWalk, ANestedFrameRunsItsOwnWalkAndTheOuterWalkGoesOn) {
  HeadlessClient game;
  std::vector<platform::Shape*> avatars;
  for (const char16_t* name : {u"a", u"b", u"c"}) {
    // Taken before the new avatar is added, so the tops are 0, 80 and 160 and the avatars do not
    // overlap.
    const int top = 80 * static_cast<int>(avatars.size());
    avatars.push_back(&AddPlayer(game, name, 0, top, 100, top));
  }
  // Inside the first avatar's ProcessMessages the frame timer falls due; the second avatar's
  // ProcessMessages then runs a whole frame step nested in this one.
  game.loop.PostInput([&game] { game.clock.Advance(17'000); });

  play::RunFrame(game.Window().Scene());

  // Two frames, each moving every avatar once: 0 -> 6 -> 11.
  for (const platform::Shape* avatar : avatars) EXPECT_EQ(avatar->Left(), 11) << text::ToUtf8(avatar->Name());
  EXPECT_EQ(game.State().frameCount, 2);
}

// The walk keeps each player's avatar with the player from frame to frame; events inside the
// walk then destroy, replace or rename an avatar it found in an earlier frame.
TEST(RosterWalk, AnAvatarFoundInAnEarlierFrameIsFoundAgainAfterEventsChangeIt) {
  // What the posted closure does to the avatars between the first player's turn and b's.
  enum class Change { kDestroyed, kReplaced, kRenamed, kOtherDestroyed };
  const struct {
    const char* name;
    Change change;
  } rows[] = {
      {"destroyed", Change::kDestroyed},
      {"replaced by a new avatar of the same name", Change::kReplaced},
      {"renamed away", Change::kRenamed},
      {"another avatar destroyed", Change::kOtherDestroyed},
  };
  // The first frame lets the walk find all avatars, the second must not rely on what it found
  // without checking. A remembered pointer to a destroyed avatar would be used after its end, and
  // one to a renamed avatar would move a control that is no longer b's.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    HeadlessClient game;
    app::GameWindow& window = game.Window();
    AddPlayer(game, u"a", 0, 0, 100, 0);
    AddPlayer(game, u"other", 0, 200, 100, 200);
    // A pointer and not a reference, because the replacing row points it at the new avatar; the
    // closure captures it by reference, so the checks after the frame see the new one.
    platform::Shape* b = &AddPlayer(game, u"b", 300, 50, 400, 50);
    play::RunFrame(window.Scene());
    ASSERT_EQ(b->Left(), 306);
    // Runs in the first avatar's ProcessMessages, before the walk reaches b.
    game.loop.PostInput([&] {
      switch (row.change) {
        case Change::kDestroyed: window.Destroy(*b); break;
        case Change::kReplaced:
          window.Destroy(*b);
          // Makes a new control under the old name and leaves the roster entry alone, so the
          // target is still 400.
          ASSERT_TRUE(window.remoteAvatars.CreateAvatar(u"b"));
          b = client::FindAvatar(window, u"b");
          // A place the old avatar never had, which tells the two apart: from 200 the gap of 200
          // gives a step of 11, hence 211.
          b->SetLeft(200);
          b->SetTop(50);
          break;
        case Change::kRenamed: b->SetName(u"Player_c"); break;
        case Change::kOtherDestroyed: window.Destroy(*client::FindAvatar(window, u"other")); break;
      }
    });

    play::RunFrame(window.Scene());

    EXPECT_EQ(game.State().frameCount, 2);
    // Looked up afresh after the frame. In the destroyed row b itself points to nothing any more,
    // so that row looks at the result of the search alone.
    platform::Shape* found = client::FindAvatar(window, u"b");
    switch (row.change) {
      case Change::kDestroyed: EXPECT_EQ(found, nullptr); break;
      case Change::kReplaced:
        ASSERT_EQ(found, b);
        EXPECT_EQ(b->Left(), 211) << "the new avatar glides, from where it was put";
        EXPECT_EQ(PixelAtCentre(game, 211, 50), kYellowPixel);
        break;
      case Change::kRenamed:
        EXPECT_EQ(found, nullptr);
        EXPECT_EQ(b->Left(), 306) << "an avatar renamed away is no longer the player's";
        break;
      case Change::kOtherDestroyed:
        ASSERT_EQ(found, b);
        // Removing someone else's avatar must not disturb b: from 306 the gap of 94 gives a step
        // of 5.
        EXPECT_EQ(b->Left(), 311);
        break;
    }
  }
}

// Frames drawn at their end show what drawing each avatar at once shows, whatever the walk's
// events do to the roster and however far out the avatars are.
TEST(FrameDrawing, DeferredFramesShowThePixelsOfImmediateDrawing) {
  // Each scene fills the roster and may post an event; it has to be repeatable, since it is run
  // once for each drawing mode.
  const struct {
    const char* name;
    std::function<void(HeadlessClient&)> scene;
  } rows[] = {
      {"a crowd",
       [](HeadlessClient& game) {
         // Positions and targets come from fixed strides, so both modes get the same crowd. Many
         // avatars overlap and some hang over the window's edge, which makes a wrong drawing order
         // or wrong clipping visible in the pixels.
         for (int i = 0; i < 300; ++i) {
           AddPlayer(game, NumberedName({u'p', static_cast<char16_t>(u'a' + i % 26)}, i), (i * 37) % 700 - 40,
                     (i * 53) % 360 - 40, (i * 91) % 640, (i * 17) % 300);
         }
       }},
      {"an avatar destroyed inside the walk",
       [](HeadlessClient& game) {
         // The three overlap. The second is destroyed after the first has had its turn, when a
         // deferred frame has not drawn anything yet.
         AddPlayer(game, u"first", 0, 0, 100, 0);
         AddPlayer(game, u"second", 30, 20, 400, 50);
         AddPlayer(game, u"third", 50, 30, 0, 0);
         game.loop.PostInput([&game] { game.Window().Destroy(*client::FindAvatar(game.Window(), u"second")); });
       }},
      {"a frame nested inside the walk",
       [](HeadlessClient& game) {
         for (int i = 0; i < 6; ++i) {
           AddPlayer(game, NumberedName(u"n", i), 40 * i, 20 * i, 300 - 40 * i, 100);
         }
         game.loop.PostInput([&game] { game.clock.Advance(17'000); });
       }},
      {"avatars at the 32-bit limits",
       [](HeadlessClient& game) {
         // Adding an avatar's size to these coordinates passes the 32-bit limit, and the last
         // avatar's gap does not fit in 32 bits either. The one at the window's edge gives the
         // comparison something close to the visible area.
         AddPlayer(game, u"far", INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX);
         AddPlayer(game, u"near", INT_MIN, INT_MIN, INT_MIN, INT_MIN);
         AddPlayer(game, u"edge", -60, 290, -60, 290);
         AddPlayer(game, u"crossing", INT_MAX - 40, 10, INT_MIN, 10);
       }},
  };
  for (const auto& row : rows) {
    // Filled in the order of the mode list below: index 0 is deferred, index 1 immediate.
    std::vector<std::vector<std::uint32_t>> shown;
    for (platform::DrawingMode mode : {platform::DrawingMode::kDeferred, platform::DrawingMode::kImmediate}) {
      // A new client for each mode, so both start from the same state, and the mode is set before
      // the scene is built.
      HeadlessClient game;
      game.Window().GetCanvas().SetDrawingMode(mode);
      row.scene(game);
      play::RunFrame(game.Window().Scene());
      // A posted event falls into the first frame; the second shows what the frames after it look
      // like.
      play::RunFrame(game.Window().Scene());
      const platform::Canvas& canvas = game.Window().GetCanvas();
      // The pixels are copied because the canvas goes away with the client at the end of this
      // pass.
      shown.emplace_back(canvas.Pixels(), canvas.Pixels() + static_cast<std::size_t>(canvas.Width()) * canvas.Height());
    }
    // Compares with == inside EXPECT_TRUE, so a failure names the scene and does not print two
    // whole canvases.
    EXPECT_TRUE(shown[0] == shown[1]) << row.name;
  }
}

// The remote avatar's target is its own position, so it stands still and both frames draw it in
// the same place. The corner and edge pixels show that the background was cleared where no avatar
// is.
TEST(FrameDrawing, ClearsTheWindowAndDrawsBothKindsOfAvatar) {
  HeadlessClient game;
  app::GameWindow& window = game.Window();
  platform::Shape& remote = AddPlayer(game, u"bob", 300, 50, 300, 50);
  play::RunFrame(window.Scene());
  const platform::Canvas& canvas = window.GetCanvas();
  EXPECT_EQ(PixelAtCentre(game, 56, 200), kGreenPixel);
  EXPECT_EQ(PixelAtCentre(game, remote.Left(), remote.Top()), kYellowPixel);
  EXPECT_EQ(canvas.PixelAt(600, 10), kBackground);
  EXPECT_EQ(canvas.PixelAt(0, 0), kBackground);

  // Moves the avatar far enough that its old centre is not covered by the new drawing; otherwise
  // the check that the old frame was cleared could not tell.
  window.localAvatar->SetLeft(450);
  play::OnLocalAvatarContextPopup(
      *window.localAvatar);  // hides the control; the frame step draws the avatar all the same
  play::RunFrame(window.Scene());
  EXPECT_EQ(PixelAtCentre(game, 56, 200), kBackground) << "the previous frame is cleared";
  EXPECT_EQ(PixelAtCentre(game, 450, 200), kGreenPixel);
}

}  // namespace
