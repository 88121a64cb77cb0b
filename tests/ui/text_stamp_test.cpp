// A line of text as a stamp: its glyphs drawn once, then painted in its colour wherever it goes.
#include "ui/text_stamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/support/pixel_distance.h"

namespace {

// Paints each line twice, once straight onto a canvas and once through a stamp, and compares the
// two pixel by pixel. Take draws the glyphs on a scratch canvas and keeps them; Draw then paints
// them in a given colour at a given place. Clear gives both canvases the same ground first,
// because soft glyph edges mix with what lies under them.
void Clear(platform::Canvas& canvas, platform::Color color) {
  canvas.pen = {1, color};
  canvas.brush = {color};
  canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
}

TEST(TextStamp, ShowsItsLineAsTextDrawnStraightOntoTheCanvasWould) {
  constexpr int kStampWidth = 104, kStampHeight = 14;
  const struct {
    const char* text;
    platform::Color color, under;
  } rows[] = {
      {"ping 34 ms", 0x60E060, platform::kWhite},
      {"ignored Pongs 12", platform::kWhite, 0x201818},
      {"", platform::kBlack, platform::kWhite},
      {"a line longer than the stamp is wide ends at its edge", 0xF0C050, 0x808080},
  };
  platform::Canvas scratch(kStampWidth, kStampHeight);
  // One stamp and one scratch canvas serve all rows, so each Take must fully replace the line
  // before it, even with an empty one.
  ui::TextStamp stamp;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    platform::Canvas straight(140, 24), stamped(140, 24);
    Clear(straight, row.under);
    Clear(stamped, row.under);
    // The stamp ends at its own width, so the straight text is clipped to the same box.
    straight.SetClip({3, 5, 3 + kStampWidth, 5 + kStampHeight});
    straight.DrawText(3, 5, row.text, row.color, 10);
    stamp.Take(scratch, row.text, 10);
    stamp.Draw(stamped, 3, 5, row.color);
    EXPECT_EQ(stamp.Text(), row.text);
    int inked = 0;
    for (int y = 0; y < straight.Height(); ++y) {
      for (int x = 0; x < straight.Width(); ++x) {
        // Allows a difference of 2 for rounding, as the two ways blend by different steps.
        ASSERT_LE(ChannelDistance(stamped.PixelAt(x, y), straight.PixelAt(x, y)), 2) << x << "," << y;
        inked += stamped.PixelAt(x, y) != straight.PixelAt(0, 0) ? 1 : 0;
      }
    }
    EXPECT_EQ(inked > 0, *row.text != '\0');
    // The whole box is the system's text, whatever this font's glyphs cover of it.
    ASSERT_EQ(stamped.SystemTextAreas().size(), 1u);
    EXPECT_EQ(stamped.SystemTextAreas()[0], (platform::Rect{3, 5, 3 + kStampWidth, 5 + kStampHeight}));
  }
}

}  // namespace
