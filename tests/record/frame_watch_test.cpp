// What a digest covers: the game window's pixels as presented. The canvas queues a frame's
// ellipses until its pixels are read, so a digest taken of the unflushed buffer would hash the
// frame before; a frame drawn again, which leaves the pixels as they are, is no new frame.
#include <gtest/gtest.h>

#include <optional>

#include "platform/canvas/canvas.h"
#include "platform/core/clock.h"
#include "platform/core/event_loop.h"
#include "platform/core/window.h"
#include "record/frame_watch.h"
#include "record/recording.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;

// A cleared canvas and a row of avatars, the `shift`-th frame of a walk to the right.
void DrawFrame(platform::Canvas& canvas, int shift) {
  canvas.pen = {1, platform::kBtnFace};
  canvas.brush = {platform::kBtnFace};
  canvas.Rectangle(0, 0, kWidth, kHeight);
  canvas.pen = {2, 0xFF0000};
  canvas.brush = {0x00FFFF};
  for (int i = 0; i < 5; ++i) canvas.Ellipse(shift + 30 * i, 10 + 20 * i, shift + 30 * i + 40, 50 + 20 * i);
}

std::uint64_t ImmediateDigest(int shift) {
  platform::Canvas canvas(kWidth, kHeight);
  canvas.SetDrawingMode(platform::DrawingMode::kImmediate);
  DrawFrame(canvas, shift);
  return record::CanvasDigest(canvas);
}

TEST(FrameWatch, TheDigestIsOfTheQueuedFrameDrawn) {
  platform::Canvas deferred(kWidth, kHeight);
  DrawFrame(deferred, 0);
  DrawFrame(deferred, 3);
  // Nothing has read the pixels yet: the second frame is still queued.
  EXPECT_EQ(record::CanvasDigest(deferred), ImmediateDigest(3));
  EXPECT_NE(ImmediateDigest(3), ImmediateDigest(0));
}

TEST(FrameWatch, CountsTheFramesWhosePictureChangedAndDigestsThemAsShown) {
  platform::VirtualClock clock;
  platform::EventLoop loop(clock);
  platform::Window window(nullptr, loop);
  window.Apply({.caption = u"Game", .clientWidth = kWidth, .clientHeight = kHeight});
  // The avatars' look is drawn once before, as a game's first frame does: a frame that adds
  // a look to the sprite cache is never taken for a repeat.
  DrawFrame(window.GetCanvas(), 0);
  window.GetCanvas().Generation();
  record::FrameWatch watch;
  watch.Watch(window);
  std::optional<record::FrameDigest> digest;
  for (int shift = 1; shift <= record::kFramesPerDigest; ++shift) {
    DrawFrame(window.GetCanvas(), shift);
    ASSERT_FALSE(digest) << "a digest at frame " << watch.Frames() << ", shift " << shift;
    digest = watch.Presented();
    // The same frame again shows nothing new.
    DrawFrame(window.GetCanvas(), shift);
    EXPECT_FALSE(watch.Presented()) << shift;
  }
  ASSERT_TRUE(digest);
  EXPECT_EQ(digest->frame, record::kFramesPerDigest);
  EXPECT_EQ(watch.Frames(), record::kFramesPerDigest);
  EXPECT_EQ(digest->digest, record::HexDigest(ImmediateDigest(record::kFramesPerDigest)));
  EXPECT_EQ(digest->title, "Game");
}

}  // namespace
