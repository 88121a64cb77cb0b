// The frame step's drawing: one clear of the 635 x 299 game window and up to 1000 avatars of
// 65 x 65 with a 2-pixel pen, in under 8 ms for the whole frame.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/canvas/canvas.h"

namespace {

using platform::Canvas;

constexpr int kWindowWidth = 635, kWindowHeight = 299;
constexpr int kAvatarSize = 65;

struct Point {
  int x, y;
};

// Positions spread over the window and a little past its edges, the same in every run.
std::vector<Point> ScatteredPositions(int count) {
  std::vector<Point> points;
  std::uint32_t state = 12345;
  auto next = [&state](int range) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(range));
  };
  for (int i = 0; i < count; ++i) {
    points.push_back(
        {next(kWindowWidth + kAvatarSize) - kAvatarSize / 2, next(kWindowHeight + kAvatarSize) - kAvatarSize / 2});
  }
  return points;
}

void Clear(Canvas& canvas) {
  canvas.pen.color = platform::kBtnFace;
  canvas.brush.color = platform::kBtnFace;
  canvas.Rectangle(0, 0, kWindowWidth + 16, kWindowHeight + 39);  // the outer size, as the frame step does
}

void DrawAvatar(Canvas& canvas, Point at) {
  canvas.pen.width = 2;
  canvas.pen.color = 0xFF0000;
  canvas.brush.color = 0x00FFFF;
  canvas.Ellipse(at.x, at.y, at.x + kAvatarSize, at.y + kAvatarSize);
}

void BM_CachedAvatarEllipse(benchmark::State& state) {
  Canvas canvas(kWindowWidth, kWindowHeight);
  const std::vector<Point> points = ScatteredPositions(1024);
  DrawAvatar(canvas, points[0]);
  std::size_t i = 0;
  for (auto _ : state) {
    DrawAvatar(canvas, points[i++ & 1023]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedAvatarEllipse);

// Every call a look the cache does not hold: the price of a sprite render.
void BM_UncachedEllipse(benchmark::State& state) {
  Canvas canvas(kWindowWidth, kWindowHeight);
  int size = 0;
  for (auto _ : state) {
    const int side = kAvatarSize + (size++ & 127);
    canvas.Ellipse(100, 50, 100 + side, 50 + side);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UncachedEllipse);

void BM_ClearWindow(benchmark::State& state) {
  Canvas canvas(kWindowWidth, kWindowHeight);
  for (auto _ : state) {
    Clear(canvas);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClearWindow);

void BM_FrameOf1000Avatars(benchmark::State& state) {
  Canvas canvas(kWindowWidth, kWindowHeight);
  const std::vector<Point> points = ScatteredPositions(1000);
  for (auto _ : state) {
    Clear(canvas);
    for (const Point& at : points) DrawAvatar(canvas, at);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameOf1000Avatars)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
