// What a digest covers: the game window's pixels as presented. The canvas queues a frame's
// ellipses until its pixels are read, so a digest taken of the unflushed buffer would hash the
// frame before; a frame drawn again, which leaves the pixels as they are, is no new frame.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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

// A frame with the network graph's kind of panel over its avatars: a translucent rectangle, a
// line, and a line of text whose glyphs the system drew, put on as a coverage map in its box.
struct PanelFrame {
  std::vector<std::uint8_t> glyphs = std::vector<std::uint8_t>(40 * 12, 0);
  platform::Color panel = 0x201818;
  int lineTop = 30;
  std::string drawnText;  // drawn by the system straight onto the canvas, into the same box
};

constexpr platform::Rect kTextBox{100, 20, 140, 32};

std::uint64_t PanelDigest(const PanelFrame& frame, record::SystemTextInDigest text) {
  platform::Canvas canvas(kWidth, kHeight);
  DrawFrame(canvas, 0);
  canvas.brush.color = frame.panel;
  canvas.TranslucentRectangle(60, 10, 150, 60, 200);
  canvas.pen.color = 0x60E060;
  const platform::Point line[] = {{62, frame.lineTop}, {98, frame.lineTop + 10}};
  canvas.Polyline(line);
  canvas.MarkSystemText(kTextBox.left, kTextBox.top, 40, 12);
  canvas.BlendCoverage(kTextBox.left, kTextBox.top, 40, 12, frame.glyphs, platform::kWhite);
  if (!frame.drawnText.empty()) {
    canvas.SetClip(kTextBox);
    canvas.DrawText(kTextBox.left, kTextBox.top, frame.drawnText, platform::kWhite, 10);
    canvas.ResetClip();
  }
  return record::CanvasDigest(canvas, text);
}

TEST(FrameWatch, TheSystemsTextLeavesTheDigestAndOurDrawingAroundItStays) {
  using record::SystemTextInDigest;
  const struct {
    const char* what;
    void (*change)(PanelFrame&);
    bool sameWithoutText, sameWithText;
  } rows[] = {
      {"other glyphs in the text's box",
       [](PanelFrame& frame) {
         for (std::size_t i = 0; i < frame.glyphs.size(); i += 3) frame.glyphs[i] = static_cast<std::uint8_t>(i);
       },
       true, false},
      {"text the system drew in the box", [](PanelFrame& frame) { frame.drawnText = "ping 34 ms"; }, true, false},
      {"the panel's colour", [](PanelFrame& frame) { frame.panel = 0x201819; }, false, false},
      {"our line, one pixel lower, beside the text", [](PanelFrame& frame) { ++frame.lineTop; }, false, false},
  };
  const PanelFrame plain;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    PanelFrame changed;
    row.change(changed);
    EXPECT_EQ(PanelDigest(changed, SystemTextInDigest::kLeftOut) == PanelDigest(plain, SystemTextInDigest::kLeftOut),
              row.sameWithoutText);
    EXPECT_EQ(PanelDigest(changed, SystemTextInDigest::kIncluded) == PanelDigest(plain, SystemTextInDigest::kIncluded),
              row.sameWithText);
  }
  // Two texts of the same length mark the same box, whatever their glyphs.
  PanelFrame one, other;
  one.drawnText = "ping 34 ms";
  other.drawnText = "ping 35 ms";
  EXPECT_EQ(PanelDigest(one, SystemTextInDigest::kLeftOut), PanelDigest(other, SystemTextInDigest::kLeftOut));
  // Without any text both ways agree, as on every picture without the network graph.
  platform::Canvas canvas(kWidth, kHeight);
  DrawFrame(canvas, 2);
  EXPECT_EQ(record::CanvasDigest(canvas, SystemTextInDigest::kIncluded), ImmediateDigest(2));
}

}  // namespace
