/*
 * Draws shapes, lines, text and coverage maps on a small in-memory canvas and reads single pixels
 * back to see what landed where. A test starts on a 200 x 120 buffer painted in the face colour,
 * sets the canvas's pen and brush, makes its drawing calls and compares PixelAt with expected
 * 0x00RRGGBB values or with a second canvas drawn another way. Pen and brush are state that stays
 * on the canvas between calls, and Clear overwrites both, so a look has to be set after a Clear
 * and not before. Boxes are half-open: the right and bottom coordinates lie just outside the
 * shape.
 */
#include "platform/canvas/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "tests/support/pixel_distance.h"

namespace platform {
namespace {

// Toolkit colours (red in the low byte) and the pixels they become.
constexpr Color kRed = 0x0000FF, kGreen = 0x008000, kBlue = 0xFF0000, kYellow = 0x00FFFF;
// The toolkit colours above with their red and blue bytes exchanged: kBlue 0xFF0000 is read back
// as 0x0000FF, while green keeps its middle byte. Colours go into pen and brush, pixels come out
// of PixelAt, and the two must not be mixed up in an expectation.
constexpr std::uint32_t kRedPixel = 0xFF0000, kGreenPixel = 0x008000, kBluePixel = 0x0000FF;
constexpr std::uint32_t kYellowPixel = 0xFFFF00, kWhitePixel = 0xFFFFFF, kFacePixel = 0xF0F0F0;

// gtest builds a new fixture for each test, so clip, size, pen and brush changes made by one test
// do not reach the next.
class CanvasTest : public ::testing::Test {
 protected:
  // Leaves the pen and brush in the face colour, so a test that draws without setting them paints
  // face on face.
  CanvasTest() { Clear(canvas_); }

  // Paints the whole buffer by a Rectangle whose frame and filling share one colour, so no outline
  // shows. It obeys the clip in force and leaves that one-pixel pen and brush behind. It takes the
  // canvas as a parameter so that tests can prepare a second one in the same way.
  static void Clear(Canvas& c, Color color = kBtnFace) {
    c.pen = {1, color};
    c.brush = {color};
    c.Rectangle(0, 0, c.Width(), c.Height());
  }

  // Blue outline two pixels wide around yellow; with a 65 x 65 box this is the avatar that many
  // expectations here are worked out for.
  static void UseAvatarLook(Canvas& c) {
    c.pen = {2, kBlue};
    c.brush = {kYellow};
  }

  // Every pixel of the block at (x, y) of `a` equals the block at (u, v) of `b`.
  static void ExpectSameBlock(const Canvas& a, int x, int y, const Canvas& b, int u, int v, int w, int h) {
    // An ASSERT leaves just this helper at the first differing pixel; the calling test is marked
    // failed but goes on with its next statement.
    for (int dy = 0; dy < h; ++dy) {
      for (int dx = 0; dx < w; ++dx) {
        ASSERT_EQ(a.PixelAt(x + dx, y + dy), b.PixelAt(u + dx, v + dy)) << dx << "," << dy;
      }
    }
  }

  // Several tests write 200 and 120 out as loop bounds or for a second canvas, so a new size here
  // has to be carried over to them.
  Canvas canvas_{200, 120};
};

TEST_F(CanvasTest, ToolkitColoursArriveWithRedInTheHighByte) {
  // The last two rows show the byte order and the mask: 0x408000 has blue 0x40, green 0x80 and red
  // 0, giving 0x008040, and the top byte 0x12 of 0x12FFFFFF must not reach the pixel.
  const struct {
    Color color;
    std::uint32_t pixel;
  } rows[] = {{kRed, kRedPixel},       {kGreen, kGreenPixel}, {kBlue, kBluePixel},
              {kYellow, kYellowPixel}, {0x408000, 0x008040},  {0x12FFFFFF, kWhitePixel}};
  for (const auto& row : rows) {
    Clear(canvas_, row.color);
    EXPECT_EQ(canvas_.PixelAt(10, 10), row.pixel) << std::hex << row.color;
  }
}

TEST_F(CanvasTest, RectangleIsFramedByThePenInsideItsEdgesAndExcludesRightAndBottom) {
  canvas_.pen = {2, kRed};
  canvas_.brush = {kGreen};
  canvas_.Rectangle(10, 10, 20, 16);
  // The box covers columns 10 to 19 and rows 10 to 15. A pen of 2 takes two pixels from each side,
  // which leaves columns 12 to 17 and rows 12 to 13 for the brush, so (12, 14) is already frame,
  // and (20, 12) and (15, 16) are outside.
  const struct {
    int x, y;
    std::uint32_t pixel;
  } rows[] = {
      {10, 10, kRedPixel},  {11, 11, kRedPixel}, {12, 12, kGreenPixel}, {17, 13, kGreenPixel},
      {18, 13, kRedPixel},  {19, 15, kRedPixel}, {12, 14, kRedPixel},   {20, 12, kFacePixel},
      {15, 16, kFacePixel}, {9, 12, kFacePixel}, {15, 9, kFacePixel},
  };
  for (const auto& row : rows) EXPECT_EQ(canvas_.PixelAt(row.x, row.y), row.pixel) << row.x << "," << row.y;
}

TEST_F(CanvasTest, TranslucentRectangleMixesTheBrushOverWhatIsThereWithoutAnOutline) {
  // Each channel is (brush * opacity + under * (255 - opacity)) / 255, rounded. For red at 64 over
  // the face, red gives (255 * 64 + 240 * 191) / 255 = 243.8, so 0xF4, and green and blue give 240
  // * 191 / 255 = 179.8, so 0xB4.
  const struct {
    const char* what;
    Color under, brush;
    std::uint8_t opacity;
    std::uint32_t mixed;
  } rows[] = {
      {"opaque is the brush alone", kWhite, kRed, 255, kRedPixel},
      {"transparent leaves the pixels", kWhite, kRed, 0, kWhitePixel},
      {"half of black over white", kWhite, kBlack, 128, 0x7F7F7F},
      {"a quarter of red over the face, each channel rounded", kBtnFace, kRed, 64, 0xF4B4B4},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Clear(canvas_, row.under);
    // A wide green pen is set on purpose: were an outline drawn, the pixels on the box's border
    // would turn green.
    canvas_.pen = {3, kGreen};
    canvas_.brush = {row.brush};
    // The x coordinates come in swapped, 20 before 10, and still mean columns 10 to 19.
    canvas_.TranslucentRectangle(20, 10, 10, 16, row.opacity);
    for (auto [x, y] : {std::pair{10, 10}, {19, 10}, {14, 13}, {10, 15}, {19, 15}}) {
      EXPECT_EQ(canvas_.PixelAt(x, y), row.mixed) << x << "," << y;
    }
    // Neighbours just outside each side must equal the corner pixel, which still has the colour
    // the Clear put there.
    for (auto [x, y] : {std::pair{9, 12}, {20, 12}, {14, 9}, {14, 16}}) {
      EXPECT_EQ(canvas_.PixelAt(x, y), canvas_.PixelAt(0, 0)) << x << "," << y;
    }
  }
}

TEST_F(CanvasTest, ACoverageMapPaintsItsColourPixelByPixel) {
  // 3 x 2: nothing, a quarter, all; then all, a quarter, nothing.
  const std::uint8_t map[] = {0, 64, 255, 255, 64, 0};
  // Coverage 64 weighs like opacity 64, so this is the same mix as in the translucent rectangle's
  // last row. At (-1, -1) the map's entry in column 1, row 1 falls on (0, 0), which gives the
  // quarter red expected there, and the 0 beside it leaves (1, 0) alone.
  constexpr std::uint32_t kQuarterRed = 0xF4B4B4;
  canvas_.BlendCoverage(10, 20, 3, 2, map, kRed);
  // Partly off the buffer: what lies on it.
  canvas_.BlendCoverage(-1, -1, 3, 2, map, kRed);
  // A map shorter than its size, a size below one, and a map past the end of the int range
  // draw nothing.
  canvas_.BlendCoverage(50, 50, 3, 3, map, kRed);
  // Both sizes are negative but their product is 6, exactly the map's length, so a check of the
  // product alone would let this call through.
  canvas_.BlendCoverage(50, 50, -3, -2, map, kRed);
  canvas_.BlendCoverage(50, 50, 0, 2, map, kRed);
  canvas_.BlendCoverage(INT_MAX - 1, INT_MAX - 1, 3, 2, map, kRed);
  const struct {
    int x, y;
    std::uint32_t pixel;
  } rows[] = {
      {10, 20, kFacePixel},  {11, 20, kQuarterRed}, {12, 20, kRedPixel},  {10, 21, kRedPixel},
      {11, 21, kQuarterRed}, {12, 21, kFacePixel},  {13, 20, kFacePixel}, {10, 22, kFacePixel},
      {0, 0, kQuarterRed},   {1, 0, kFacePixel},    {50, 50, kFacePixel}, {52, 51, kFacePixel},
  };
  for (const auto& row : rows) EXPECT_EQ(canvas_.PixelAt(row.x, row.y), row.pixel) << row.x << "," << row.y;
}

TEST_F(CanvasTest, PolylineJoinsItsPointsWithLinesOnePixelWideBothEndsIncluded) {
  using Pixels = std::set<std::pair<int, int>>;
  // Where a line passes halfway between two pixels, the larger coordinate wins: from (0, 0) to (4,
  // 2), column 1 is at height 0.5 and goes to row 1, column 3 at 1.5 goes to row 2. The choice
  // must not depend on the direction, hence the same line drawn backwards.
  const struct {
    const char* what;
    std::vector<Point> points;
    Pixels inked;
  } rows[] = {
      {"no point", {}, {}},
      {"one point", {{5, 5}}, {{5, 5}}},
      {"across", {{2, 3}, {6, 3}}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
      {"down", {{4, 1}, {4, 4}}, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
      {"diagonal", {{1, 1}, {4, 4}}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {"shallow: one pixel a column, halves rounded down the line",
       {{0, 0}, {4, 2}},
       {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {"the same line drawn backwards", {{4, 2}, {0, 0}}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {"steep: one pixel a row", {{0, 0}, {2, 4}}, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
      {"a corner", {{1, 1}, {4, 1}, {4, 3}}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}}},
      {"through the buffer's corner from outside", {{-2, 2}, {2, -2}}, {{0, 0}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Clear(canvas_);
    canvas_.pen = {5, kRed};  // the pen's width does not matter
    canvas_.Polyline(row.points);
    // Collects the red pixels of the whole buffer, so a stray pixel fails the comparison just as a
    // missing one does.
    Pixels inked;
    for (int y = 0; y < canvas_.Height(); ++y) {
      for (int x = 0; x < canvas_.Width(); ++x) {
        if (canvas_.PixelAt(x, y) == kRedPixel) inked.insert({x, y});
      }
    }
    EXPECT_EQ(inked, row.inked);
  }
}

TEST_F(CanvasTest, PenWidthZeroOrLessDrawsOnePixel) {
  for (int width : {0, -7}) {
    Clear(canvas_);
    canvas_.pen = {width, kRed};
    canvas_.brush = {kGreen};
    // Drawn with a one-pixel frame: (10, 10) and (19, 19) are its corners, and (11, 11) is already
    // brush.
    canvas_.Rectangle(10, 10, 20, 20);
    EXPECT_EQ(canvas_.PixelAt(10, 10), kRedPixel);
    EXPECT_EQ(canvas_.PixelAt(11, 11), kGreenPixel);
    EXPECT_EQ(canvas_.PixelAt(19, 19), kRedPixel);
  }
}

TEST_F(CanvasTest, SwappedCornersDrawTheSameShape) {
  Canvas swapped(200, 120);
  Clear(swapped);
  for (Canvas* c : {&canvas_, &swapped}) UseAvatarLook(*c);
  canvas_.Rectangle(10, 10, 60, 40);
  canvas_.Ellipse(70, 20, 135, 85);
  swapped.Rectangle(60, 40, 10, 10);
  swapped.Ellipse(135, 85, 70, 20);
  ExpectSameBlock(canvas_, 0, 0, swapped, 0, 0, 200, 120);
}

TEST_F(CanvasTest, AvatarEllipseIsFilledWithTheBrushAndOutlinedWithThePen) {
  UseAvatarLook(canvas_);
  canvas_.Ellipse(20, 10, 85, 75);  // 65 x 65, centre pixel (52, 42)
  // The centre, then the second pixel in from the left, right, top and bottom, which is still
  // under the two-pixel pen; four pixels in from the left, at column 24, the brush has taken over.
  EXPECT_EQ(canvas_.PixelAt(52, 42), kYellowPixel);
  EXPECT_EQ(canvas_.PixelAt(21, 42), kBluePixel);
  EXPECT_EQ(canvas_.PixelAt(83, 42), kBluePixel);
  EXPECT_EQ(canvas_.PixelAt(52, 11), kBluePixel);
  EXPECT_EQ(canvas_.PixelAt(52, 73), kBluePixel);
  EXPECT_EQ(canvas_.PixelAt(24, 42), kYellowPixel);
  // Corners of the bounds and everything around them stay untouched.
  for (auto [x, y] : {std::pair{20, 10}, {84, 10}, {20, 74}, {84, 74}, {19, 42}, {85, 42}, {52, 9}, {52, 75}}) {
    EXPECT_EQ(canvas_.PixelAt(x, y), kFacePixel) << x << "," << y;
  }
  // Centred in its bounds: the picture is its own mirror image both ways, and round up to the
  // rounding of antialiased edges; half a pixel off would differ by a pen's worth at the edges.
  for (int dy = 0; dy < 65; ++dy) {
    for (int dx = 0; dx < 65; ++dx) {
      const std::uint32_t pixel = canvas_.PixelAt(20 + dx, 10 + dy);
      // Column 20 + dx mirrors to 84 - dx because the box's last column is 84, and row 10 + dy to
      // 74 - dy in the same way. Mirrors must match exactly; swapping dx and dy turns the circle
      // over its diagonal, where a channel may be off by up to 32.
      ASSERT_EQ(pixel, canvas_.PixelAt(84 - dx, 10 + dy)) << dx << "," << dy;
      ASSERT_EQ(pixel, canvas_.PixelAt(20 + dx, 74 - dy)) << dx << "," << dy;
      ASSERT_LE(ChannelDistance(pixel, canvas_.PixelAt(20 + dy, 10 + dx)), 32) << dx << "," << dy;
    }
  }
}

TEST_F(CanvasTest, EllipseEdgesBlendEachChannelAlike) {
  Clear(canvas_, kWhite);
  canvas_.pen = {2, kBlack};
  // Pen and brush are both black on white, so an edge pixel must be a pure grey whatever its
  // coverage. A channel that is rounded or weighted differently shows up as a tint.
  canvas_.brush = {kBlack};
  canvas_.Ellipse(10, 10, 75, 75);
  bool saw_blend = false;
  for (int y = 10; y < 75; ++y) {
    for (int x = 10; x < 75; ++x) {
      const std::uint32_t p = canvas_.PixelAt(x, y);
      const std::uint32_t r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
      ASSERT_TRUE(r == g && g == b) << std::hex << p << " at " << std::dec << x << "," << y;
      saw_blend = saw_blend || (r > 0 && r < 255);
    }
  }
  // Without a single in-between grey the check above would pass on hard edges too, so at least one
  // blended pixel is required.
  EXPECT_TRUE(saw_blend);
}

TEST_F(CanvasTest, RepeatedEllipsesMatchTheFirstOneDrawn) {
  Canvas later(200, 120);
  Clear(later);
  UseAvatarLook(canvas_);
  UseAvatarLook(later);
  canvas_.Ellipse(20, 10, 85, 75);
  later.Ellipse(0, 0, 65, 65);
  // Many other looks in between, more than are ever kept at once.
  for (int size = 1; size <= 100; ++size) {
    // Changes size and pen width together, widths running from 0 to 4, so that one look after
    // another is asked for before the first one returns.
    later.pen.width = size % 5;
    later.Ellipse(100, 0, 100 + size, 1 + size / 2);
  }
  Clear(later);
  // The Clear above set a one-pixel face-coloured pen, so the look must be put back before
  // drawing.
  UseAvatarLook(later);
  later.Ellipse(20, 10, 85, 75);
  later.Ellipse(120, 40, 185, 105);
  ExpectSameBlock(canvas_, 20, 10, later, 20, 10, 65, 65);
  ExpectSameBlock(canvas_, 20, 10, later, 120, 40, 65, 65);
}

TEST_F(CanvasTest, ClipKeepsDrawingInsideIt) {
  Canvas unclipped(200, 120);
  Clear(unclipped);
  canvas_.SetClip({30, 30, 60, 60});
  // The same calls go to both canvases; inside the clip the results must agree, which also shows
  // that clipping cuts shapes without moving or reshaping them.
  for (Canvas* c : {&canvas_, &unclipped}) {
    UseAvatarLook(*c);
    c->Ellipse(0, 0, 65, 65);
    c->Rectangle(50, 50, 100, 100);
    c->TranslucentRectangle(20, 40, 45, 70, 100);
    const Point zigzag[] = {{0, 100}, {100, 0}, {199, 119}};
    c->Polyline(zigzag);
  }
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 200; ++x) {
      const bool inside = x >= 30 && x < 60 && y >= 30 && y < 60;
      ASSERT_EQ(canvas_.PixelAt(x, y), inside ? unclipped.PixelAt(x, y) : kFacePixel) << x << "," << y;
    }
  }
  canvas_.ResetClip();
  canvas_.Rectangle(0, 0, 200, 120);
  // (0, 0) lies outside the old clip, so blue from the rectangle's frame proves that the clip is
  // gone.
  EXPECT_EQ(canvas_.PixelAt(0, 0), kBluePixel);
}

TEST_F(CanvasTest, AbsurdCoordinatesDrawOnlyInsideTheBuffer) {
  // Boxes whose width or height does not fit an int, boxes at either end of its range, an empty
  // one and ones partly off the buffer. In the last row the corners are swapped, and right minus
  // left taken in 32 bits would wrap round to 65, the width of an ordinary avatar.
  const struct {
    int x1, y1, x2, y2;
  } rows[] = {
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {INT_MAX, INT_MAX, INT_MIN, INT_MIN},
      {-100000, -5, 100000, 5},
      {INT_MAX - 10, 0, INT_MAX, 10},
      {INT_MIN, 50, INT_MIN + 65, 115},
      {-1000, -1000, 3000, 3000},
      {190, 110, 255, 175},
      {-30, -30, 35, 35},
      {100, 50, 100, 80},
      {INT_MAX - 10, 0, INT_MIN + 54, 65},
  };
  // The calls in these loops have no expected pixels; they have to return without touching memory
  // outside the buffer, also with pens far wider than the box.
  for (int pen_width : {0, 2, 1000, INT_MAX}) {
    for (const auto& row : rows) {
      canvas_.pen = {pen_width, kBlue};
      canvas_.brush = {kYellow};
      canvas_.Rectangle(row.x1, row.y1, row.x2, row.y2);
      canvas_.Ellipse(row.x1, row.y1, row.x2, row.y2);
      canvas_.TranslucentRectangle(row.x1, row.y1, row.x2, row.y2, 128);
      const std::uint8_t map[] = {255, 128, 0, 7};
      canvas_.BlendCoverage(row.x1, row.y1, 2, 2, map, kRed);
      const Point corners[] = {{row.x1, row.y1}, {row.x2, row.y2}, {row.x1, row.y2}};
      canvas_.Polyline(corners);
      canvas_.SetClip({row.x1, row.y1, row.x2, row.y2});
      canvas_.Ellipse(row.x1, row.y1, row.x2, row.y2);
      canvas_.Polyline(corners);
      canvas_.ResetClip();
    }
  }
  // A line from one end of the int range to the other still finds its pixels in the buffer.
  Clear(canvas_);
  // The coordinate differences are 2^32 - 1, too large for an int. With equal x and y all along,
  // the line meets (50, 50) and misses (50, 51).
  canvas_.pen = {1, kRed};
  const Point diagonal[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}};
  canvas_.Polyline(diagonal);
  EXPECT_EQ(canvas_.PixelAt(50, 50), kRedPixel);
  EXPECT_EQ(canvas_.PixelAt(50, 51), kFacePixel);
  // The whole buffer lies deep inside these, so it is all brush.
  UseAvatarLook(canvas_);
  canvas_.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(canvas_.PixelAt(0, 0), kYellowPixel);
  EXPECT_EQ(canvas_.PixelAt(199, 119), kYellowPixel);
  Clear(canvas_);
  UseAvatarLook(canvas_);
  // The centre is (1000, 1000) and the radius 2000, while (100, 60) is about 1300 away from it,
  // well inside the outline.
  canvas_.Ellipse(-1000, -1000, 3000, 3000);
  EXPECT_EQ(canvas_.PixelAt(100, 60), kYellowPixel);
}

TEST_F(CanvasTest, EllipsesTooBigToKeepStillHaveTheirOutline) {
  UseAvatarLook(canvas_);
  // The box is 8001 x 3001, so at its top centre the two-pixel pen fills rows 0 and 1 and the
  // brush begins at row 2.
  canvas_.Ellipse(-4000, 0, 4001, 3001);  // centre column 0, top row 0
  EXPECT_EQ(canvas_.PixelAt(0, 0), kBluePixel);
  EXPECT_EQ(canvas_.PixelAt(0, 1), kBluePixel);
  EXPECT_EQ(canvas_.PixelAt(0, 2), kYellowPixel);
}

TEST_F(CanvasTest, ResizeKeepsThePixelsThatStillFit) {
  canvas_.pen = {1, kRed};
  canvas_.brush = {kRed};
  canvas_.Rectangle(5, 5, 10, 10);
  // Cuts columns and rows 8 and 9 off the red square. Growing again must not bring them back: the
  // new area reads as 0, while (7, 7) has survived both steps.
  canvas_.Resize(8, 8);
  canvas_.Resize(50, 40);
  EXPECT_EQ(canvas_.Width(), 50);
  EXPECT_EQ(canvas_.Height(), 40);
  EXPECT_EQ(canvas_.StrideBytes(), 200);
  EXPECT_EQ(canvas_.PixelAt(7, 7), kRedPixel);
  EXPECT_EQ(canvas_.PixelAt(4, 4), kFacePixel);
  EXPECT_EQ(canvas_.PixelAt(8, 8), 0u);  // cut off by the smaller size
  // A negative width counts as 0, and drawing on the empty canvas that results must simply return.
  canvas_.Resize(-5, 3);
  EXPECT_EQ(canvas_.Width(), 0);
  canvas_.Ellipse(0, 0, 65, 65);
  canvas_.DrawText(0, 0, "x", kBlack, 12);
}

TEST_F(CanvasTest, TheGenerationAdvancesWhenThePixelsMayHaveChanged) {
  const std::uint64_t before = canvas_.Generation();
  // Paints face colour over face colour, so no pixel differs, yet the counter moves: it follows
  // what was drawn and does not compare pixels.
  canvas_.Rectangle(0, 0, 1, 1);
  canvas_.Ellipse(-100, -100, -50, -50);  // off the buffer: nothing to draw
  EXPECT_EQ(canvas_.Generation(), before + 1);
  canvas_.Ellipse(0, 0, 65, 65);
  EXPECT_EQ(canvas_.Generation(), before + 2);
  canvas_.DrawText(0, 0, "a", kBlack, 10);
  EXPECT_EQ(canvas_.Generation(), before + 3);
  canvas_.TranslucentRectangle(0, 0, 10, 10, 0);          // transparent
  canvas_.TranslucentRectangle(-20, -20, -10, -10, 255);  // off the buffer
  EXPECT_EQ(canvas_.Generation(), before + 3);
  canvas_.TranslucentRectangle(0, 0, 10, 10, 100);
  EXPECT_EQ(canvas_.Generation(), before + 4);
}

TEST_F(CanvasTest, TextLandsBelowAndRightOfItsCornerAndInsideTheClip) {
  Clear(canvas_, kWhite);
  canvas_.SetClip({0, 0, 100, 120});
  canvas_.DrawText(10, 20, "Hello World, the text runs past the clip", kBlack, 16);
  bool inked = false;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 200; ++x) {
      const bool changed = canvas_.PixelAt(x, y) != kWhitePixel;
      if (changed) {
        // Ink may start at the corner (10, 20), must stop before the clip's right side at 100, and
        // has 22 rows for a 16-pixel font.
        ASSERT_TRUE(x >= 10 && x < 100 && y >= 20 && y < 42) << x << "," << y;
      }
      inked = inked || changed;
    }
  }
  EXPECT_TRUE(inked);
  // Neither line has an expected picture. The first holds a lead byte without its continuation and
  // a byte that UTF-8 never uses, the second an extreme position and font size; both calls must
  // return.
  canvas_.DrawText(10, 60, "bad \xC3 UTF-8 \xFF", kBlack, 16);
  canvas_.DrawText(INT_MIN, INT_MAX, "far away", kBlack, 1e300);
}

TEST_F(CanvasTest, OverlongTextLineLooksLikeItsVisibleStart) {
  Canvas whole(200, 40), start(200, 40);
  Clear(whole, kWhite);
  Clear(start, kWhite);
  std::string line;
  while (line.size() < 1'000'000) line += "0123456789 \xE2\x82\xAC\xF0\x9F\x98\x80 ";
  whole.DrawText(3, 5, line, kBlack, 12);
  // A repeat of the text is 19 bytes long, so 100 bytes are five repeats and "01234": the cut does
  // not split a multi-byte character, and the start already holds 75 characters.
  start.DrawText(3, 5, line.substr(0, 100), kBlack, 12);
  ExpectSameBlock(whole, 0, 0, start, 0, 0, 200, 40);
}

// The buffer as the window systems copy it out (SDL's XRGB8888, a 32-bit DIB) and as an image
// file writer would take it: rows StrideBytes() apart of 32-bit 0x00RRGGBB words.
TEST_F(CanvasTest, TheBufferHoldsThePictureAsRowsOfXrgbWords) {
  UseAvatarLook(canvas_);
  canvas_.Ellipse(20, 10, 85, 75);
  const auto* bytes = reinterpret_cast<const unsigned char*>(canvas_.Pixels());
  int outline = 0;
  for (int y = 0; y < canvas_.Height(); ++y) {
    for (int x = 0; x < canvas_.Width(); ++x) {
      std::uint32_t word;
      // Steps by StrideBytes() between rows and copies each word with memcpy, the way a consumer
      // that sees plain bytes would read it.
      std::memcpy(&word, bytes + static_cast<std::ptrdiff_t>(y) * canvas_.StrideBytes() + 4 * x, sizeof word);
      ASSERT_EQ(word, canvas_.PixelAt(x, y)) << x << "," << y << ": the unused top byte stays zero";
      outline += word == kBluePixel ? 1 : 0;
    }
  }
  EXPECT_EQ(canvas_.PixelAt(52, 42), kYellowPixel);
  EXPECT_EQ(canvas_.PixelAt(20, 10), kFacePixel) << "outside the circle, in its box's corner";
  // The pen's ring is two pixels wide and about 200 long, so more than 100 pixels of pure blue
  // remain even when the blended ones at its edges are not counted.
  EXPECT_GT(outline, 100) << "the outline all round";
}

}  // namespace
}  // namespace platform
