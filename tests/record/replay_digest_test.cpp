// A replay digests the game window's frames as the recording's version did: versions 1 and 2 with
// the system's text in the picture, version 3 on without it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/replay_seams.h"
#include "platform/canvas/canvas.h"
#include "platform/core/clock.h"
#include "platform/core/event_loop.h"
#include "platform/core/window.h"
#include "record/frame_watch.h"
#include "record/recording.h"
#include "tests/support/recording_text.h"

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

// A recording of format `version` that holds its header alone.
std::string HeaderOnly(int version) {
  return "{\"format\":\"game-client recording\",\"version\":" + std::to_string(version) +
         ",\"client\":\"0.1.0\",\"server\":\"127.0.0.1:8080\",\"width\":635,\"height\":299,\"scale\":\"\","
         "\"seed\":\"1\",\"clock\":5000000,\"wall\":1" +
         (version >= 2 ? ",\"keys-path\":\"\",\"keys\":null}\n" : "}\n");
}

TEST(ReplayDigest, VersionsOneAndTwoAreDigestedWithTheSystemsTextAndNewerOnesWithout) {
  const std::string path = ::testing::TempDir() + "replay_digest_test.rec";
  for (const int version : {1, 2, 3}) {
    SCOPED_TRACE(version);
    ASSERT_TRUE(WriteRecordingText(path, HeaderOnly(version)));
    std::string error;
    const std::unique_ptr<app::ReplaySeams> replay = app::ReplaySeams::Open(path, error);
    ASSERT_NE(replay, nullptr) << error;
    platform::VirtualClock clock;
    platform::EventLoop loop(clock);
    platform::Window window(nullptr, loop);
    window.Apply({.caption = u"Game", .clientWidth = 160, .clientHeight = 120});
    record::FrameWatch& watch = replay->Watch();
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
    EXPECT_EQ(digest->digest, record::HexDigest(version < 3 ? with_text : without_text));
  }
  std::remove(path.c_str());
}

}  // namespace
