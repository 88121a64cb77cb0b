// How one frame moves the local avatar: the step speed * 60 / fps, rounded per coordinate with
// halves to even, and when the position reports are switched on. One table, run on the movement
// arithmetic alone and through the whole client's frame step.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/headless_client.h"
#include "play/frame_step.h"
#include "play/keyboard.h"
#include "play/movement.h"

namespace {

// The keys a row holds down. All start as false, so a row names just the ones it needs. HoldKeys
// turns the flags into key presses for the whole client, while the Movement test passes them
// straight to the arithmetic, so both tests read one table.
struct Keys {
  bool left = false, right = false, up = false, down = false, shift = false, space = false;
};

// One start position and the positions expected after it. The length of `lefts` sets how many
// frames are run, so `tops` must be equally long.
struct MovementRow {
  const char* what;
  std::int32_t fps;
  Keys keys;
  int left, top;
  // localAvatar after each frame; Space counts for the first frame only.
  std::vector<int> lefts, tops;
  // Follows a direction key being held, not the avatar having moved: true at fps 0 and when A and
  // D cancel, false for Space alone.
  bool reportsOn;
};

const MovementRow kMovementRows[] = {
    {"fps 60 moves 3 a frame", 60, {.right = true}, 100, 200, {103, 106}, {200, 200}, true},
    {"Shift makes it 4", 60, {.right = true, .shift = true}, 100, 200, {104, 108}, {200, 200}, true},
    {"a held diagonal moves the full step on both axes",
     60,
     {.right = true, .up = true},
     100,
     200,
     {103, 106},
     {197, 194},
     true},
    {"down and left", 60, {.left = true, .down = true}, 100, 200, {97, 94}, {203, 206}, true},
    {"step 2.5 from an even coordinate", 72, {.right = true}, 100, 200, {102, 104, 106}, {200, 200, 200}, true},
    {"step 2.5 from an odd coordinate", 72, {.right = true}, 101, 200, {104, 106, 108}, {200, 200, 200}, true},
    {"step 1.5 from an even coordinate", 120, {.right = true}, 100, 200, {102, 104, 106}, {200, 200, 200}, true},
    {"Space with D held dashes one frame", 60, {.right = true, .space = true}, 100, 200, {203, 206}, {200, 200}, true},
    {"Space with D and Shift held",
     60,
     {.right = true, .shift = true, .space = true},
     100,
     200,
     {204, 208},
     {200, 200},
     true},
    {"Space alone is used up without moving", 60, {.space = true}, 100, 200, {100, 100}, {200, 200}, false},
    {"fps 0 moves nothing yet reports", 0, {.right = true}, 100, 200, {100, 100}, {200, 200}, true},
    {"fps above 360 is under half a pixel", 361, {.right = true}, 101, 200, {101, 101}, {200, 200}, true},
    {"fps above 480 with Shift likewise", 481, {.right = true, .shift = true}, 101, 200, {101, 101}, {200, 200}, true},
    {"fps 360 moves an odd coordinate once", 360, {.right = true}, 101, 200, {102, 102, 102}, {200, 200, 200}, true},
    {"A and D cancel", 60, {.left = true, .right = true}, 100, 200, {100, 100}, {200, 200}, true},
    {"A and D at a half step: odd shifts once to even",
     72,
     {.left = true, .right = true},
     101,
     200,
     {100, 100, 100},
     {200, 200, 200},
     true},
    {"no key: no move, no reports", 60, {}, 100, 200, {100, 100}, {200, 200}, false},
    {"past the window's edge nothing stops it", 60, {.left = true}, 1, 200, {-2, -5}, {200, 200}, true},
};

// Gives the key's code as its place too, as on a US keyboard.
void Press(app::GameWindow& window, std::uint16_t key) { play::OnKeyPressed(window.Controls(), key, key); }

// Nothing releases these keys, so they stay down for every frame of the row.
void HoldKeys(app::GameWindow& window, const Keys& keys) {
  if (keys.left) Press(window, 'A');
  if (keys.right) Press(window, 'D');
  if (keys.up) Press(window, 'W');
  if (keys.down) Press(window, 'S');
  if (keys.shift) Press(window, platform::kVkShift);
  if (keys.space) Press(window, platform::kVkSpace);
}

TEST(FrameStep, MovesTheLocalAvatarByTheRoundedStep) {
  for (const MovementRow& row : kMovementRows) {
    SCOPED_TRACE(row.what);
    // A new client for each row, so that held keys, a pending dash and the frame count do not
    // carry over into the next.
    HeadlessClient game;
    app::GameWindow& window = game.Window();
    window.localAvatar->SetLeft(row.left);
    window.localAvatar->SetTop(row.top);
    game.State().fps = row.fps;
    HoldKeys(window, row.keys);

    std::vector<int> lefts, tops;
    for (std::size_t frame = 0; frame < row.lefts.size(); ++frame) {
      play::RunFrame(window.Scene());
      lefts.push_back(window.localAvatar->Left());
      tops.push_back(window.localAvatar->Top());
    }
    EXPECT_EQ(lefts, row.lefts);
    EXPECT_EQ(tops, row.tops);
    EXPECT_EQ(window.reportTimer->Enabled(), row.reportsOn);
    // The dash is spent even when no direction was held to use it on.
    EXPECT_FALSE(game.State().movement.dashPending);
    // Frames that move nothing are counted as well.
    EXPECT_EQ(game.State().frameCount, static_cast<std::int32_t>(row.lefts.size()));
  }
}

// The same rows without a client. A row that fails here too points to the arithmetic; one that
// fails in FrameStep alone points to the way the client feeds it.
TEST(Movement, MovesTheLocalAvatarByTheRoundedStep) {
  for (const MovementRow& row : kMovementRows) {
    SCOPED_TRACE(row.what);
    play::Position at{row.left, row.top};
    std::vector<int> lefts, tops;
    bool any_direction = false;
    for (std::size_t frame = 0; frame < row.lefts.size(); ++frame) {
      // Stands in for the client's pending dash, which the first frame uses up: with Space the
      // speed is 103 in frame 0 and 3 after it.
      const std::int32_t speed = play::FrameSpeed(3, row.keys.shift, row.keys.space && frame == 0);
      const play::LocalMove move =
          play::MoveLocalAvatar(at, {row.keys.left, row.keys.right, row.keys.up, row.keys.down}, speed, row.fps);
      // The rounded position is the start of the next frame, so no fraction is carried over: 102.5
      // becomes 102, and the next sum is 104.5, not 105.
      at = move.position;
      any_direction = any_direction || move.anyDirection;
      lefts.push_back(at.left);
      tops.push_back(at.top);
    }
    EXPECT_EQ(lefts, row.lefts);
    EXPECT_EQ(tops, row.tops);
    EXPECT_EQ(any_direction, row.reportsOn);
  }
}

// A glide of `frames` calls at one speed, and where it must have come to rest, or got to when
// there is only one call.
struct GlideRow {
  const char* what;
  play::Position from, target;
  std::int32_t speed;
  int frames;
  play::Position restsAt;
};

// The step shrinks with the gap. At a gap of 3 * speed it is half a pixel, which rounds to even:
// at speed 3 and gap 9, 1 becomes 2 but 2 stays 2. Below that gap nothing moves, so a higher speed
// rests further off: 8 pixels short at speed 3, 12 at speed 4.
TEST(Movement, ARemoteAvatarGlidesAFractionOfTheWayAndRestsShortOfItsTarget) {
  const GlideRow rows[] = {
      {"from 0 to 100 at speed 3: rests at 92 after 41 frames", {0, 0}, {100, 0}, 3, 41, {92, 0}},
      {"Shift held throughout: rests at 88", {0, 0}, {100, 0}, 4, 200, {88, 0}},
      {"a gap under 3 * speed does not move", {0, 0}, {8, -8}, 3, 10, {0, 0}},
      {"a gap of exactly 9 moves an odd coordinate once", {1, 0}, {10, 0}, 3, 10, {2, 0}},
      {"a gap of exactly 9 leaves an even coordinate", {2, 0}, {11, 0}, 3, 10, {2, 0}},
      {"in a dash frame a gap needs 309 pixels", {0, 0}, {308, 310}, 103, 1, {0, 1}},
      {"towards the top left too", {100, 100}, {0, 0}, 3, 41, {8, 8}},
  };
  for (const GlideRow& row : rows) {
    SCOPED_TRACE(row.what);
    play::Position at = row.from;
    for (int frame = 0; frame < row.frames; ++frame) at = play::GlideTowards(at, row.target, row.speed);
    EXPECT_EQ(at, row.restsAt);
    // The one-frame row is not at rest yet: its top is at 1 with a gap of 309, and the next call
    // would round 1.5 up to 2.
    if (row.frames > 1) {
      EXPECT_EQ(play::GlideTowards(at, row.target, row.speed), at) << "and stays there";
    }
  }
}

}  // namespace
