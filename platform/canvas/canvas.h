#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/canvas/geometry.h"
#include "platform/canvas/marked_areas.h"
#include "platform/canvas/zero_pages.h"

namespace platform {

// Colours as the Windows toolkit writes them: 0x00BBGGRR, red in the low byte.
using Color = std::uint32_t;
inline constexpr Color kBlack = 0x000000;
inline constexpr Color kWhite = 0xFFFFFF;
// The button-face colour of a default Windows 10 desktop.
inline constexpr Color kBtnFace = 0xF0F0F0;

struct Pen {
  int width = 1;
  Color color = kBlack;
};

struct Brush {
  Color color = kWhite;
};

// When a canvas's drawing reaches its pixels.
enum class DrawingMode {
  // Ellipses, and a clear of the whole canvas under them, wait until the pixels are needed.
  kDeferred,
  // Every call draws at once: the plain way, which the deferred one matches pixel for pixel.
  kImmediate,
};

// A window's drawing surface: a 32-bit pixel buffer (0x00RRGGBB, the layout SDL and cairo share)
// with the current pen and brush, which keep their values from one call to the next.
//
// A frame is usually a clear of the whole canvas and a crowd of avatars over it. The canvas
// queues that frame's ellipses and draws them when its pixels are read (Pixels, PixelAt), so that
// only what shows is drawn, and a frame whose pixels nobody reads is never drawn (Generation tells
// that it changed without drawing it); framed rectangles and ellipses drawn over such a frame
// (a window repainting where a control moved) wait with it, any other drawing resolves the queue
// first. A frame that
// repeats the one whose pixels are shown, the same clear and the same ellipses, leaves the pixels
// and the generation as they are.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Keeps the pen, the brush and the pixels that still fit.
  void Resize(int width, int height);

  void SetDrawingMode(DrawingMode mode);

  Pen pen;
  Brush brush;

  // The rectangle with corners (x1, y1) and (x2, y2), right and bottom edges exclusive,
  // outlined with the pen and filled with the brush.
  void Rectangle(int x1, int y1, int x2, int y2);
  // The ellipse inscribed in that rectangle, outlined with the pen and filled with the brush.
  void Ellipse(int x1, int y1, int x2, int y2);
  // The rectangle filled with the brush mixed over what is there, without an outline: an
  // `opacity` of 255 is the brush alone, 0 leaves the pixels as they are.
  void TranslucentRectangle(int x1, int y1, int x2, int y2, std::uint8_t opacity);
  // `color` painted through a coverage map of width x height values, row after row, whose
  // top-left corner is (x, y): 255 paints a pixel, 0 leaves it as it is. A map shorter than its
  // size draws nothing. Text drawn once into a map can be shown in every frame after this way,
  // over whatever lies under it, without drawing its glyphs again.
  void BlendCoverage(int x, int y, int width, int height, std::span<const std::uint8_t> coverage, Color color);
  // Lines one pixel wide in the pen's colour from each point to the next, both ends included,
  // whatever the pen's width; a single point is one pixel.
  void Polyline(std::span<const Point> points);

  // Drawing outside the clip rectangle leaves the pixels alone; the default clip is everything.
  void SetClip(const Rect& clip);
  void ResetClip();

  // Monospace text for the console window; `utf8` is one line and (x, y) its top-left corner.
  // The system draws it within 1.5 em below the corner and 1.25 em a UTF-16 unit to its right,
  // and that area is marked as the system's text (MarkSystemText).
  void DrawText(int x, int y, std::string_view utf8, Color color, double pixel_size);

  // Marks the rectangle of width x height whose top-left corner is (x, y), as far as it lies in
  // the clip, as holding what the system drew: text, or coverage taken from it, which looks
  // different on every system and with every font. A picture compared across systems leaves
  // the marked areas out. The marks last until a rectangle covers the whole canvas, and a few
  // rectangles hold them all (MarkedAreas), however many are made.
  void MarkSystemText(int x, int y, int width, int height);
  std::span<const Rect> SystemTextAreas() const { return system_text_.Areas(); }

  // Grows whenever the pixels may have changed, so a window system can tell when to show them
  // again.
  std::uint64_t Generation() const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::uint32_t* Pixels() const;
  // For writing: counts as a change of the pixels.
  std::uint32_t* Pixels();
  int StrideBytes() const { return width_ * 4; }
  // 0x00RRGGBB of one pixel, for tests.
  std::uint32_t PixelAt(int x, int y) const;

 private:
  // Where a line of text may go, worked out alike by every system's DrawText: the clip on this
  // buffer and how many UTF-16 units of the line can reach its right edge, so that a megabyte
  // line from the network costs no more than a short one. Nothing when the line cannot show:
  // empty, a size out of range, placed absurdly far away, or right of the clip.
  struct TextPlacement {
    Rect clip;
    std::size_t fittingUnits = 0;
  };
  std::optional<TextPlacement> PlaceText(int x, int y, std::string_view utf8, double pixel_size) const;
  // The part of the clip a line of `units` UTF-16 units placed at (x, y) may change, the same
  // whatever the font: the back ends draw the line inside it alone, and mark it.
  Rect LineArea(const TextPlacement& placement, int x, int y, std::size_t units, double pixel_size) const;

  struct SpriteCache;
  struct Queue;
  // Draws what is queued; reading the pixels does, so it counts as const.
  // Settles what the queue changes (the generation) without drawing a whole frame, which waits
  // until its pixels are read; Flush draws it too.
  void Settle() const;
  void DrawShownFrame() const;
  // Whether a whole frame waits to be drawn, so that drawing over it can wait with it.
  bool FrameWaits() const;
  void Flush() const;
  // Draws what is queued, then lets the caller write the pixels itself.
  void TouchPixels();

  int width_, height_;
  // Zero pages until drawn on: a hidden window's canvas takes no memory.
  mutable std::vector<std::uint32_t, ZeroPageAllocator<std::uint32_t>> pixels_;
  Rect clip_;
  mutable std::uint64_t generation_ = 0;
  DrawingMode mode_ = DrawingMode::kDeferred;
  std::unique_ptr<SpriteCache> sprites_;
  std::unique_ptr<Queue> queue_;
  MarkedAreas system_text_;
};

}  // namespace platform
