#include "frame_step.h"

#include "platform/event_loop.h"
#include "platform/rounding.h"
#include "ui/game_form.h"

namespace {

constexpr std::int32_t kReferenceRate = 60;
constexpr std::int32_t kSprintBonus = 1;
constexpr std::int32_t kDashBonus = 100;
constexpr long double kInterpolationDivisor = 6;
constexpr int kAvatarPenWidth = 2;
constexpr platform::Color kLocalOutline = 0x0000FF;
constexpr platform::Color kLocalFill = 0x008000;
constexpr platform::Color kRemoteOutline = 0xFF0000;
constexpr platform::Color kRemoteFill = 0x00FFFF;

// A coordinate moved by a fractional step lands on the nearest pixel, halves on the even one.
std::int32_t Moved(std::int32_t coordinate, long double step) {
  return platform::Low32(platform::RoundHalfEven(static_cast<long double>(coordinate) + step));
}

void ComputeSpeed(ClientState& state) {
  state.speed = state.baseSpeed + (state.sprintHeld ? kSprintBonus : 0);
  if (state.dashPending) state.speed += kDashBonus;
}

// The order matters: right works on left's result, and down on up's.
struct Direction {
  bool ClientState::*held;
  bool horizontal;
  int sign;
};
constexpr Direction kDirections[] = {
    {&ClientState::moveLeft, true, -1},
    {&ClientState::moveRight, true, +1},
    {&ClientState::moveUp, false, -1},
    {&ClientState::moveDown, false, +1},
};

// The distance of one frame at the measured frame rate: speed pixels at 60 fps.
long double Step(const ClientState& state) {
  // A second in which no frame finished gives fps 0; such a frame moves nothing.
  if (state.fps == 0) return 0;
  const std::int32_t distance = platform::Low32(static_cast<std::int64_t>(state.speed) * kReferenceRate);
  return static_cast<long double>(distance) / state.fps;
}

void MoveLocalAvatar(TForm3& form) {
  ClientState& state = form.state;
  platform::Shape& avatar = *form.Shape1;
  for (const Direction& direction : kDirections) {
    if (!(state.*direction.held)) continue;
    const long double step = direction.sign * Step(state);
    if (direction.horizontal) {
      avatar.SetLeft(Moved(avatar.Left(), step));
    } else {
      avatar.SetTop(Moved(avatar.Top(), step));
    }
    // Also when rounding left the coordinate where it was: the position keeps being reported.
    form.sendPosition->SetEnabled(true);
  }
}

void DrawAvatar(platform::Canvas& canvas, const platform::Shape& avatar, platform::Color outline, platform::Color fill) {
  canvas.pen.width = kAvatarPenWidth;
  canvas.pen.color = outline;
  canvas.brush.color = fill;
  const platform::Rect r = avatar.BoundsRect();
  canvas.Ellipse(r.left, r.top, r.right, r.bottom);
}

void ClearWindow(TForm3& form) {
  platform::Canvas& canvas = form.GetCanvas();
  canvas.pen.color = platform::kBtnFace;
  canvas.brush.color = platform::kBtnFace;
  canvas.Rectangle(0, 0, form.OuterWidth(), form.OuterHeight());
}

// Events run inside this walk can add, remove or retarget entries, destroy avatars, change the
// speed or even run a whole nested frame; so every iteration re-reads the lengths, the speed
// and the avatar, and never touches an avatar after letting events run.
void MoveRemoteAvatars(TForm3& form) {
  ClientState& state = form.state;
  const std::size_t count = state.playerNames.size();
  for (std::size_t j = 0; j < count; ++j) {
    if (j >= state.playerNames.size() || 2 * j + 1 >= state.playerPositions.size()) return;
    platform::Shape* avatar = FindAvatar(form, state.playerNames[j]);
    // An entry without an avatar has nothing to move or draw; the players behind it still do.
    if (avatar == nullptr) continue;
    const double t = static_cast<double>((1.0L / state.speed) / kInterpolationDivisor);
    avatar->SetLeft(platform::Low32(platform::RoundHalfEven(Lerp(avatar->Left(), state.playerPositions[2 * j], t))));
    avatar->SetTop(platform::Low32(platform::RoundHalfEven(Lerp(avatar->Top(), state.playerPositions[2 * j + 1], t))));
    DrawAvatar(form.GetCanvas(), *avatar, kRemoteOutline, kRemoteFill);
    form.Loop().ProcessMessages();
  }
}

}  // namespace

double Lerp(std::int32_t a, std::int32_t b, double t) {
  const long double u = 1.0L - t;
  const long double p = u * a;
  const long double q = static_cast<long double>(b) * t;
  return static_cast<double>(p + q);
}

void gameTimerTimer(TForm3& form) {
  ClientState& state = form.state;
  ComputeSpeed(state);
  MoveLocalAvatar(form);
  ClearWindow(form);
  DrawAvatar(form.GetCanvas(), *form.Shape1, kLocalOutline, kLocalFill);
  state.dashPending = false;
  MoveRemoteAvatars(form);
  state.frameCount = platform::Low32(static_cast<std::int64_t>(state.frameCount) + 1);
}
