// Deferred drawing against immediate drawing: whatever a frame draws, the pixels a canvas shows
// are the ones drawing each call at once gives, and a frame drawn again changes nothing.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas/canvas.h"

namespace platform {
namespace {

// Canvas colours, red in the low byte; this test compares digests, so it needs no pixel
// counterparts.
constexpr Color kBlue = 0xFF0000, kYellow = 0x00FFFF, kGreen = 0x008000, kRed = 0x0000FF;
constexpr int kWidth = 200, kHeight = 120;

// Reads the pixels through a const canvas, which in deferred mode must first bring the buffer up
// to date. It runs over width times height words without a stride, so it relies on rows lying back
// to back. Position counts in the hash: the same pixels in another order give another digest.
std::uint64_t Digest(const Canvas& canvas) {
  // FNV-1a over every pixel, the unused top byte included.
  std::uint64_t hash = 14695981039346656037ull;
  const std::uint32_t* pixels = canvas.Pixels();
  for (std::size_t i = 0; i < static_cast<std::size_t>(canvas.Width()) * canvas.Height(); ++i) {
    for (int shift : {0, 8, 16, 24}) hash = (hash ^ ((pixels[i] >> shift) & 0xFF)) * 1099511628211ull;
  }
  return hash;
}

// Covers the canvas at its current size in one colour, which is how the scenes start a frame.
// Under a clip it reaches just the clipped part, and it replaces the pen and brush.
void Clear(Canvas& c, Color color = kBtnFace) {
  c.pen = {1, color};
  c.brush = {color};
  c.Rectangle(0, 0, c.Width(), c.Height());
}

// Adds 65 to left and top in plain int, so callers may pass at most INT_MAX - 65. The look stays
// set on the canvas afterwards, and some scenes draw their next shape with it.
void Avatar(Canvas& c, int left, int top, Color outline = kBlue, Color fill = kYellow) {
  c.pen = {2, outline};
  c.brush = {fill};
  c.Ellipse(left, top, left + 65, top + 65);
}

// A deterministic crowd: `count` avatars over and around the canvas, `seed` choosing where.
void Crowd(Canvas& c, int count, std::uint32_t seed, int margin = 40) {
  // With the default margin, left runs from -72 to 207 and top from -72 to 127, so some avatars
  // are cut by an edge and some miss the canvas altogether. The generator wraps in 32 bits, and
  // its low 8 bits are dropped because they repeat after short periods. The seed is a copy, so the
  // same number gives the same crowd in both modes.
  for (int i = 0; i < count; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const int left = static_cast<int>((seed >> 8) % (kWidth + 2 * margin)) - margin - 32;
    seed = seed * 1664525u + 1013904223u;
    const int top = static_cast<int>((seed >> 8) % (kHeight + 2 * margin)) - margin - 32;
    Avatar(c, left, top);
  }
}

// The canvas's digest wherever a scene reads its pixels, and once more at the end.
using Scene = std::function<void(Canvas&, std::vector<std::uint64_t>&)>;

// Plays a scene on a new canvas with the mode set before anything is drawn. The closing digest is
// added here, so a scene that reads nothing itself still yields one value to compare.
std::vector<std::uint64_t> Digests(const Scene& scene, DrawingMode mode) {
  Canvas canvas(kWidth, kHeight);
  canvas.SetDrawingMode(mode);
  std::vector<std::uint64_t> digests;
  scene(canvas, digests);
  digests.push_back(Digest(canvas));
  return digests;
}

// Each scene is played once per mode and the lists of digests must be equal, so reads in the
// middle of a scene are compared as well as the final picture. There are no expected pixels here:
// immediate drawing is the reference.
TEST(DeferredDrawing, EverySceneShowsThePixelsOfImmediateDrawing) {
  const struct {
    const char* name;
    Scene scene;
  } scenes[] = {
      {"one avatar",
       [](Canvas& c, auto&) {
         Clear(c);
         Avatar(c, 60, 30);
       }},
      {"overlapping crowd",
       [](Canvas& c, auto&) {
         Clear(c);
         Crowd(c, 400, 7);
       }},
      {"two looks taking turns",
       [](Canvas& c, auto&) {
         Clear(c);
         // The outline changes at each step and the filling at each multiple of three, so four
         // combinations come round every six avatars. The top is (2 * i) % 70, which starts again
         // from 0 at i = 35.
         for (int i = 0; i < 60; ++i) Avatar(c, 3 * i, 2 * i % 70, i % 2 ? kBlue : kRed, i % 3 ? kYellow : kGreen);
       }},
      {"partial edges and corners",
       [](Canvas& c, auto&) {
         Clear(c);
         // The outer values leave one column or row showing: -64 + 65 = 1 on the left, kWidth - 1
         // on the right. kWidth - 65 ends flush with the edge, and kWidth is wholly outside.
         for (int left : {-64, -33, -1, 0, 67, kWidth - 65, kWidth - 32, kWidth - 1, kWidth}) {
           for (int top : {-64, -20, 0, 27, kHeight - 65, kHeight - 10, kHeight - 1}) Avatar(c, left, top);
         }
       }},
      {"clipped at every border",
       [](Canvas& c, auto&) {
         Clear(c);
         c.SetClip({30, 20, 170, 100});
         Crowd(c, 80, 3);
         // This clip and the next reach past the canvas on opposite sides, so they have to be cut
         // to the buffer as well as applied to the avatars.
         c.SetClip({-50, -50, 90, 60});
         Crowd(c, 40, 5);
         c.SetClip({120, 70, 900, 900});
         Crowd(c, 40, 9);
         c.SetClip({50, 50, 50, 90});  // empty
         Avatar(c, 30, 40);
         c.ResetClip();
         Avatar(c, 100, 40);
       }},
      {"odd sizes, pens and solid ellipses",
       [](Canvas& c, auto&) {
         Clear(c, kWhite);
         const int sizes[][2] = {{1, 1}, {2, 3}, {7, 200}, {65, 65}, {33, 12}, {150, 90}, {4, 4}};
         // A pen of 40 takes 80 pixels from each dimension: it swallows the 65 x 65 box completely
         // but leaves 70 x 10 for the brush in the 150 x 90 one.
         for (int pen : {0, 1, 2, 5, 40}) {
           for (const auto& size : sizes) {
             c.pen = {pen, kBlue};
             c.brush = {kYellow};
             c.Ellipse(pen * 3, pen, pen * 3 + size[0], pen + size[1]);
           }
         }
       }},
      {"more looks in one frame than the sprite cache keeps",
       [](Canvas& c, auto&) {
         Clear(c);
         for (int i = 0; i < 150; ++i) {
           // The height is 30 throughout; width and pen width repeat every 45 steps, so a look
           // returns after 44 others have been drawn.
           c.pen = {1 + i % 3, kBlue};
           c.brush = {kYellow};
           c.Ellipse(i, i % 50, i + 20 + i % 45, i % 50 + 30);
         }
       }},
      {"a frame nested inside the walk, then the rest of the outer walk",
       [](Canvas& c, auto&) {
         Clear(c);
         Crowd(c, 30, 11);
         // A second full clear hides the 30 avatars before it, so the picture must hold just the
         // 80 that follow.
         Clear(c);
         Crowd(c, 60, 12);
         Crowd(c, 20, 13);
       }},
      {"an avatar destroyed inside the walk leaves a gap, the ones behind it still drawn",
       [](Canvas& c, auto&) {
         Clear(c);
         Avatar(c, 10, 10);
         Avatar(c, 70, 30);
         Avatar(c, 40, 20);
       }},
      {"pixels read in the middle of a frame",
       [](Canvas& c, std::vector<std::uint64_t>& digests) {
         Clear(c);
         Crowd(c, 50, 17);
         // A read with avatars still to come: it must show the first 50, and the next 50 must then
         // land on top of them.
         digests.push_back(Digest(c));
         Crowd(c, 50, 18);
       }},
      {"ellipses without a clear under them",
       [](Canvas& c, std::vector<std::uint64_t>& digests) {
         Clear(c);
         Crowd(c, 30, 19);
         digests.push_back(Digest(c));
         Crowd(c, 30, 20);
       }},
      {"a rectangle and text in the middle of a frame",
       [](Canvas& c, auto&) {
         Clear(c);
         Crowd(c, 40, 21);
         c.pen = {3, kRed};
         c.brush = {kGreen};
         // Covers part of the first crowd and is itself partly covered by the second, so the
         // picture depends on the calls keeping their order.
         c.Rectangle(20, 20, 120, 90);
         c.DrawText(30, 30, "crowd", kBlack, 12);
         Crowd(c, 40, 22);
       }},
      {"a translucent panel, lines and a coverage map over the crowd, then more avatars",
       [](Canvas& c, auto&) {
         Clear(c);
         Crowd(c, 60, 32);
         c.brush = {kGreen};
         // Mixes with what lies below, so the crowd must be in the buffer before the panel is. The
         // same holds for the partial values of the coverage map.
         c.TranslucentRectangle(100, 10, 190, 80, 200);
         c.pen = {1, kRed};
         const Point lines[] = {{100, 70}, {130, 20}, {190, 60}};
         c.Polyline(lines);
         const std::uint8_t coverage[] = {0, 90, 255, 255, 90, 0};
         c.BlendCoverage(120, 30, 3, 2, coverage, kYellow);
         Crowd(c, 20, 33);
       }},
      {"a clear of part of the canvas is no frame",
       [](Canvas& c, auto&) {
         Clear(c);
         Crowd(c, 40, 23);
         c.pen = {1, kRed};
         c.brush = {kRed};
         // Stops one row short, so row 119 still shows the first crowd. Treating this as the start
         // of a new frame would lose those pixels.
         c.Rectangle(0, 0, kWidth, kHeight - 1);
         Crowd(c, 10, 24);
       }},
      {"a clear under a clip",
       [](Canvas& c, auto&) {
         Clear(c);
         Crowd(c, 40, 25);
         c.SetClip({10, 10, 100, 100});
         // Reaches just columns and rows 10 to 99; the crowd around that block must stay visible.
         Clear(c, kRed);
         c.ResetClip();
         Crowd(c, 10, 26);
       }},
      {"a resize in the middle of a frame",
       [](Canvas& c, auto&) {
         Clear(c);
         Crowd(c, 40, 27);
         // Drops columns 150 to 199 and adds rows 120 to 139. Avatars drawn before it must be cut
         // at the old bottom edge and not run on into the new rows, as they would if they were
         // painted after the resize.
         c.Resize(150, 140);
         Crowd(c, 40, 28);
         c.Resize(kWidth, kHeight);
       }},
      {"the same frame three times, then a different one",
       [](Canvas& c, std::vector<std::uint64_t>& digests) {
         for (int frame = 0; frame < 3; ++frame) {
           Clear(c);
           Crowd(c, 100, 29);
           digests.push_back(Digest(c));
         }
         Clear(c);
         Crowd(c, 100, 30);
       }},
      {"a window repainting where controls moved: rectangles and avatars over the frame in turn",
       [](Canvas& c, auto&) {
         Clear(c);
         Crowd(c, 40, 34);
         c.pen = {1, kRed};
         c.brush = {kGreen};
         c.Rectangle(20, 20, 90, 60);
         Crowd(c, 10, 35);
         c.SetClip({60, 40, 160, 110});
         // Drawn with the avatar look left by the crowd, not the red and green set earlier, and
         // cut by the clip to columns 60 to 159 and rows 40 to 99.
         c.Rectangle(50, 30, 180, 100);
         Avatar(c, 70, 50);
         c.ResetClip();
         c.Rectangle(5, 5, 5, 40);  // empty
         Avatar(c, 10, 10);
       }},
      {"the same frame again after one drawn over, read or not",
       [](Canvas& c, std::vector<std::uint64_t>& digests) {
         for (bool read : {true, false}) {
           Clear(c);
           Crowd(c, 50, 36);
           c.pen = {2, kRed};
           c.brush = {kGreen};
           c.Rectangle(30, 30, 100, 80);
           // Covers both ways to the repeated frame: with the rectangle already read from the
           // buffer, and with the next clear coming before anyone has looked. Either way the
           // rectangle must be gone afterwards.
           if (read) digests.push_back(Digest(c));
           Clear(c);
           Crowd(c, 50, 36);
           digests.push_back(Digest(c));
         }
       }},
      {"avatars at the 32-bit limits",
       [](Canvas& c, auto&) {
         Clear(c);
         Avatar(c, INT_MIN, INT_MIN);
         // The largest position Avatar can take, its right and bottom edges being exactly INT_MAX.
         Avatar(c, INT_MAX - 65, INT_MAX - 65);
         c.pen = {2, kBlue};
         c.brush = {kYellow};
         c.Ellipse(INT_MAX - 10, 0, INT_MAX, 10);
         c.Ellipse(INT_MIN, 50, INT_MIN + 65, 115);
         c.Ellipse(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
         c.Ellipse(-2000, -30, 100, 60);  // past the sprite cache's limit: drawn directly
         Crowd(c, 30, 31);
         c.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
         Avatar(c, 50, 50);
       }},
  };
  for (const auto& row : scenes) {
    EXPECT_EQ(Digests(row.scene, DrawingMode::kDeferred), Digests(row.scene, DrawingMode::kImmediate)) << row.name;
  }
}

TEST(DeferredDrawing, AFrameDrawnAgainChangesNeitherThePixelsNorTheGeneration) {
  Canvas canvas(kWidth, kHeight);
  // Draws a complete frame, clear included, and returns the generation after it, so two returns
  // can be compared to tell whether the canvas counted a change.
  auto frame = [&canvas](int seed) {
    Clear(canvas);
    Crowd(canvas, 200, static_cast<std::uint32_t>(seed));
    return canvas.Generation();
  };
  frame(1);  // renders the sprite, which takes the pixels as they are then
  const std::uint64_t first = frame(1);
  const std::uint64_t digest = Digest(canvas);
  // The digest taken since the last frame was only a read, so the canvas must still recognise the
  // repeated frame and leave its counter alone.
  EXPECT_EQ(frame(1), first);
  EXPECT_EQ(Digest(canvas), digest);
  EXPECT_GT(frame(2), first) << "other avatars";
  // Only the frame shown last counts as a repeat; after frame(2), frame 1 has to be painted again
  // and the counter must move on.
  const std::uint64_t second = frame(1);
  EXPECT_GT(second, first) << "the first frame again, after another";

  canvas.DrawText(10, 10, "x", kBlack, 12);
  const std::uint64_t after_text = canvas.Generation();
  EXPECT_GT(after_text, second);
  EXPECT_GT(frame(1), after_text) << "the text must be cleared away";
  EXPECT_EQ(Digest(canvas), digest);

  const std::uint64_t before_write = canvas.Generation();
  // This canvas is not const, so Pixels() hands out a writable pointer and the canvas cannot see
  // what is stored through it. It therefore may not treat the next frame as a repeat, or the
  // foreign pixel would stay.
  canvas.Pixels()[0] = 0x123456;
  EXPECT_GT(frame(1), before_write) << "pixels written from outside must be drawn over";
  EXPECT_EQ(Digest(canvas), digest);
}

}  // namespace
}  // namespace platform
