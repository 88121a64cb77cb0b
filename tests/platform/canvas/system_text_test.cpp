// The areas of a canvas that hold the system's text: every pixel the system's text changes lies
// in one, whatever the font, a few rectangles hold any number of marks, and a clear of the whole
// canvas forgets them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/canvas/marked_areas.h"

namespace platform {
namespace {

// Shared edges count as inside, so an area passes for the very mark it was made from.
bool Inside(const Rect& outer, const Rect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// The right and bottom edges are exclusive: an area from 100 to 120 holds x 100 to 119. Taking
// them in would let ink one pixel past an area go unnoticed.
bool Covered(std::span<const Rect> areas, int x, int y) {
  for (const Rect& area : areas) {
    if (x >= area.left && x < area.right && y >= area.top && y < area.bottom) return true;
  }
  return false;
}

// Lays the tiles out ten to a row on a 30 pixel pitch, so tiles of 20 x 20 stay 10 pixels apart
// and never touch. Tile 5 is at (150, 0) and tile 12 at (60, 30).
std::vector<Rect> Tiles(int count, int width, int height) {
  std::vector<Rect> tiles;
  for (int i = 0; i < count; ++i) {
    const int x = (i % 10) * 30, y = (i / 10) * 30;
    tiles.push_back({x, y, x + width, y + height});
  }
  return tiles;
}

TEST(MarkedAreas, AFewRectanglesCoverEveryMark) {
  const struct {
    const char* what;
    std::vector<Rect> marks;
    // The number of rectangles left once all marks of the row are made.
    std::size_t areas;
  } rows[] = {
      {"nothing", {}, 0},
      {"empty marks", {{5, 5, 5, 9}, {5, 5, 9, 5}, {9, 9, 5, 5}}, 0},
      {"the same line marked each frame", {{1, 2, 50, 16}, {1, 2, 50, 16}, {1, 2, 50, 16}}, 1},
      {"a mark inside an earlier one", {{0, 0, 100, 20}, {10, 5, 40, 15}}, 1},
      {"a mark around earlier ones", {{10, 5, 40, 15}, {50, 5, 60, 15}, {0, 0, 100, 20}}, 1},
      {"as many lines as there is room for", Tiles(MarkedAreas::kMostAreas, 20, 20), MarkedAreas::kMostAreas},
      {"more lines than that, merged", Tiles(3 * MarkedAreas::kMostAreas, 20, 20), MarkedAreas::kMostAreas},
      {"huge marks", {{-2'000'000'000, -2'000'000'000, 2'000'000'000, 2'000'000'000}, {0, 0, 1, 1}}, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    MarkedAreas marked;
    for (const Rect& mark : row.marks) marked.Mark(mark);
    EXPECT_EQ(marked.Areas().size(), row.areas);
    for (const Rect& mark : row.marks) {
      // An empty mark needs no area to hold it; one whose right edge lies left of its left edge,
      // such as {9, 9, 5, 5}, counts as empty too.
      if (mark.Empty()) continue;
      bool kept = false;
      for (const Rect& area : marked.Areas()) kept = kept || Inside(area, mark);
      // One area alone must hold the whole mark; two that cover it only together would not do.
      EXPECT_TRUE(kept) << mark.left << "," << mark.top;
    }
    marked.Clear();
    EXPECT_TRUE(marked.Areas().empty());
  }
}

// Tile 5 is {150, 0, 170, 20} and the extra mark {170, 0, 175, 20}. Joining them adds 5 x 20 = 100
// pixels to the rectangle. Stretching tile 4, which ends at 140, would add 35 x 20 = 700, and tile
// 6, which starts at 180, 10 x 20 = 200.
TEST(MarkedAreas, AMarkPastTheRoomJoinsTheRectangleItGrowsLeast) {
  MarkedAreas marked;
  const std::vector<Rect> tiles = Tiles(MarkedAreas::kMostAreas, 20, 20);
  // Uses up all the room, so that the next mark has to join an area.
  for (const Rect& tile : tiles) marked.Mark(tile);
  // Just right of the sixth tile, far from the rest.
  marked.Mark({tiles[5].right, tiles[5].top, tiles[5].right + 5, tiles[5].bottom});
  // An assertion that stops the test, since the lines below index the areas.
  ASSERT_EQ(marked.Areas().size(), MarkedAreas::kMostAreas);
  EXPECT_EQ(marked.Areas()[5], (Rect{tiles[5].left, tiles[5].top, tiles[5].right + 5, tiles[5].bottom}));
  // The other areas keep both their bounds and their places in the list.
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    if (i != 5) {
      EXPECT_EQ(marked.Areas()[i], tiles[i]) << i;
    }
  }
}

// Pen and brush share the colour, so the outline does not differ from the inside. The rectangle
// spans the whole canvas, which also drops any marks made before.
void Clear(Canvas& canvas, Color color) {
  canvas.pen = {1, color};
  canvas.brush = {color};
  canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
}

// The area a line marks is the same for every font: 1.5 em high and 1.25 em a UTF-16 unit wide
// from its corner, each rounded up and one more, inside the clip. The system's glyphs change no
// pixel outside it, on either system.
TEST(CanvasSystemText, TheSystemsTextChangesPixelsOnlyInTheAreaItMarks) {
  // "ping 34 ms" has 10 units at size 10: 10 x 12.5 + 1 = 126 wide and 15 + 1 = 16 high. The two
  // Chinese characters take six bytes but only two UTF-16 units, so that row counts 6 units: 6 x
  // 17.5 + 1 = 106. The 40 units of the clipped line would reach far past x = 100, and its height
  // of 25 past y = 30, so the clip sets both edges.
  const struct {
    const char* what;
    int x, y;
    std::string text;
    double size;
    Rect clip;
    Rect area;
  } rows[] = {
      {"a short line", 10, 20, "ping 34 ms", 10, {0, 0, 300, 100}, {10, 20, 10 + 126, 20 + 16}},
      {"a line the clip cuts",
       10,
       20,
       "Hello World, the text runs past the clip",
       16,
       {0, 0, 100, 30},
       {10, 20, 100, 30}},
      {"a corner left of and above the clip", -5, -8, "Wg|", 20, {0, 0, 300, 100}, {0, 0, -5 + 76, -8 + 31}},
      {"wide glyphs", 4, 40, "\xE4\xBD\xA0\xE5\xA5\xBD WWW", 14, {0, 0, 300, 100}, {4, 40, 4 + 106, 40 + 22}},
      {"a line below the clip", 10, 90, "gone", 12, {0, 0, 300, 80}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Canvas canvas(300, 100);
    Clear(canvas, kWhite);
    // A copy from before the text is drawn, row by row, to tell afterwards which pixels changed.
    const std::vector<std::uint32_t> before(canvas.Pixels(), canvas.Pixels() + 300 * 100);
    canvas.SetClip(row.clip);
    canvas.DrawText(row.x, row.y, row.text, kBlack, row.size);
    // An empty expected area means that no mark is made at all, not that an empty one is kept.
    if (row.area.Empty()) {
      EXPECT_TRUE(canvas.SystemTextAreas().empty());
    } else {
      ASSERT_EQ(canvas.SystemTextAreas().size(), 1u);
      EXPECT_EQ(canvas.SystemTextAreas()[0], row.area);
    }
    int inked = 0;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 300; ++x) {
        // Only the low 24 bits, the colour, are compared; the top byte of the stored pixel is
        // masked off.
        if (canvas.PixelAt(x, y) == (before[static_cast<std::size_t>(y) * 300 + x] & 0xFFFFFF)) continue;
        ++inked;
        ASSERT_TRUE(Covered(canvas.SystemTextAreas(), x, y)) << x << "," << y;
      }
    }
    // Without this a canvas on which no text appeared would pass the loop above, having no changed
    // pixel to check.
    EXPECT_EQ(inked > 0, !row.area.Empty());
  }
}

TEST(CanvasSystemText, MarksLastUntilARectangleCoversTheWholeCanvas) {
  for (const DrawingMode mode : {DrawingMode::kDeferred, DrawingMode::kImmediate}) {
    SCOPED_TRACE(mode == DrawingMode::kDeferred ? "deferred" : "immediate");
    Canvas canvas(200, 120);
    canvas.SetDrawingMode(mode);
    Clear(canvas, kBtnFace);
    canvas.SetClip({100, 0, 200, 50});
    // Spans x 90 to 120 and y 10 to 24; the clip cuts the left edge to 100.
    canvas.MarkSystemText(90, 10, 30, 14);
    // No width, so no mark.
    canvas.MarkSystemText(150, 40, 0, 14);
    // Starts at y 60, below the clip's bottom of 50.
    canvas.MarkSystemText(150, 60, 20, 14);
    // Corner plus size does not fit an int here; the mark must still come to nothing and not wrap
    // round into the canvas.
    canvas.MarkSystemText(INT_MAX - 5, INT_MAX - 5, 100, 100);
    canvas.ResetClip();
    // The clip is gone by now, so this line adds the second area.
    canvas.DrawText(5, 80, "text", kBlack, 12);
    ASSERT_EQ(canvas.SystemTextAreas().size(), 2u) << "only what lies in the clip";
    EXPECT_EQ(canvas.SystemTextAreas()[0], (Rect{100, 10, 120, 24}));

    // Our own drawing over the text leaves it marked: the pixels may still hold some of it.
    canvas.Rectangle(0, 0, 200, 119);
    // Reaches past every side of the canvas, yet its curve leaves the corners uncovered.
    canvas.Ellipse(-10, -10, 210, 130);
    // Covers every pixel, but only a call of Rectangle that does so drops the marks.
    canvas.TranslucentRectangle(0, 0, 200, 120, 255);
    canvas.Pixels();
    EXPECT_EQ(canvas.SystemTextAreas().size(), 2u);
    // Going past the edges is as good as matching them: the canvas is wholly covered.
    canvas.Rectangle(-5, -5, 205, 125);
    EXPECT_TRUE(canvas.SystemTextAreas().empty());
  }
}

}  // namespace
}  // namespace platform
