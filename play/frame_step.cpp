#include "frame_step.h"

#include "movement.h"
#include "platform/core/event_loop.h"
#include "protocol/rounding.h"
#include "client/avatar_names.h"

namespace play {

namespace {

constexpr int kAvatarPenWidth = 2;
constexpr platform::Color kLocalOutline = 0x0000FF;
constexpr platform::Color kLocalFill = 0x008000;
constexpr platform::Color kRemoteOutline = 0xFF0000;
constexpr platform::Color kRemoteFill = 0x00FFFF;

Position PositionOf(const platform::Shape& avatar) { return {avatar.Left(), avatar.Top()}; }

void MoveLocalAvatar(const Scene& scene) {
  client::ClientState& state = scene.state;
  platform::Shape& avatar = scene.localAvatar;
  const client::MovementState& movement = state.movement;
  const LocalMove move = play::MoveLocalAvatar(
      PositionOf(avatar), {movement.moveLeft, movement.moveRight, movement.moveUp, movement.moveDown}, movement.speed,
      state.fps);
  avatar.SetLeft(move.position.left);
  avatar.SetTop(move.position.top);
  if (move.anyDirection) scene.reportTimer.SetEnabled(true);
}

void DrawAvatar(platform::Canvas& canvas, const platform::Shape& avatar, platform::Color outline,
                platform::Color fill) {
  canvas.pen.width = kAvatarPenWidth;
  canvas.pen.color = outline;
  canvas.brush.color = fill;
  const platform::Rect r = avatar.BoundsRect();
  canvas.Ellipse(r.left, r.top, r.right, r.bottom);
}

void ClearWindow(platform::Window& window) {
  platform::Canvas& canvas = window.GetCanvas();
  canvas.pen.color = platform::kBtnFace;
  canvas.brush.color = platform::kBtnFace;
  canvas.Rectangle(0, 0, window.OuterWidth(), window.OuterHeight());
}

// Events run inside this walk can add, remove or retarget entries, destroy avatars, change the
// speed or even run a whole nested frame; so every iteration re-reads the lengths, the speed
// and the avatar, and never touches an avatar after letting events run.
void MoveRemoteAvatars(const Scene& scene) {
  client::ClientState& state = scene.state;
  const std::size_t count = state.connection.roster.Size();
  for (std::size_t j = 0; j < count; ++j) {
    if (j >= state.connection.roster.Size()) return;
    const protocol::RemotePlayer& player = state.connection.roster.Players()[j];
    platform::Shape* avatar = client::FindAvatar(scene.window, player.name);
    // A player without an avatar has nothing to move or draw; the players behind it still do.
    if (avatar == nullptr) continue;
    const Position target{player.targetLeft, player.targetTop};
    const Position glided = GlideTowards(PositionOf(*avatar), target, state.movement.speed);
    avatar->SetLeft(glided.left);
    avatar->SetTop(glided.top);
    DrawAvatar(scene.window.GetCanvas(), *avatar, kRemoteOutline, kRemoteFill);
    scene.window.Loop().ProcessMessages();
  }
}

}  // namespace

void RunFrame(const Scene& scene) {
  client::ClientState& state = scene.state;
  client::MovementState& movement = state.movement;
  movement.speed = FrameSpeed(movement.baseSpeed, movement.sprintHeld, movement.dashPending);
  MoveLocalAvatar(scene);
  ClearWindow(scene.window);
  DrawAvatar(scene.window.GetCanvas(), scene.localAvatar, kLocalOutline, kLocalFill);
  movement.dashPending = false;
  MoveRemoteAvatars(scene);
  state.frameCount = protocol::Low32(static_cast<std::int64_t>(state.frameCount) + 1);
}

}  // namespace play
