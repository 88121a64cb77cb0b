// A replay digests the game window's frames as the recording's version did: version 1 with the
// system's text in the picture, version 2 without it.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "app/replay_settings.h"
#include "platform/canvas/canvas.h"
#include "platform/core/clock.h"
#include "platform/core/event_loop.h"
#include "platform/core/window.h"
#include "record/frame_watch.h"
#include "record/recording.h"

namespace {

// A frame of avatars with a line of the system's text over them, moved `shift` pixels right.
void DrawFrameWithText(platform::Canvas& canvas, int shift) {
  canvas.pen = {1, platform::kBtnFace};
  canvas.brush = {platform::kBtnFace};
  canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
  canvas.pen = {2, 0xFF0000};
  canvas.brush = {0x00FFFF};
  canvas.Ellipse(shift, 10, shift + 65, 75);
  const std::vector<std::uint8_t> glyphs(30 * 10, 0x80);
  canvas.MarkSystemText(shift + 10, 30, 30, 10);
  canvas.BlendCoverage(shift + 10, 30, 30, 10, glyphs, platform::kWhite);
}

TEST(ReplayDigest, AVersionOneRecordingIsDigestedWithTheSystemsTextAndANewerOneWithout) {
  for (const std::int64_t version : {1, 2}) {
    SCOPED_TRACE(version);
    platform::VirtualClock clock;
    platform::EventLoop loop(clock);
    platform::Window window(nullptr, loop);
    window.Apply({.caption = u"Game", .clientWidth = 160, .clientHeight = 120});
    record::Recording recording;
    recording.header.version = version;
    record::FrameWatch watch = app::ReplayFrameWatch(recording);
    watch.Watch(window);
    std::optional<record::FrameDigest> digest;
    for (int shift = 1; !digest && shift <= record::kFramesPerDigest; ++shift) {
      DrawFrameWithText(window.GetCanvas(), shift);
      digest = watch.Presented();
    }
    ASSERT_TRUE(digest);
    const platform::Canvas& canvas = window.GetCanvas();
    const std::uint64_t with_text = record::CanvasDigest(canvas, record::SystemTextInDigest::kIncluded);
    const std::uint64_t without_text = record::CanvasDigest(canvas, record::SystemTextInDigest::kLeftOut);
    ASSERT_NE(with_text, without_text);
    EXPECT_EQ(digest->digest, record::HexDigest(version == 1 ? with_text : without_text));
  }
}

}  // namespace
