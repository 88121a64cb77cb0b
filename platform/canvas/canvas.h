#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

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

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  bool Empty() const { return right <= left || bottom <= top; }
};

// A window's drawing surface: a 32-bit pixel buffer (0x00RRGGBB, the layout SDL and cairo share)
// with the current pen and brush, which keep their values from one call to the next.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Keeps the pen, the brush and the pixels that still fit.
  void Resize(int width, int height);

  Pen pen;
  Brush brush;

  // The rectangle with corners (x1, y1) and (x2, y2), right and bottom edges exclusive,
  // outlined with the pen and filled with the brush.
  void Rectangle(int x1, int y1, int x2, int y2);
  // The ellipse inscribed in that rectangle, outlined with the pen and filled with the brush.
  void Ellipse(int x1, int y1, int x2, int y2);

  // Drawing outside the clip rectangle leaves the pixels alone; the default clip is everything.
  void SetClip(const Rect& clip);
  void ResetClip();

  // Monospace text for the console window; `utf8` is one line and (x, y) its top-left corner.
  void DrawText(int x, int y, std::string_view utf8, Color color, double pixel_size);

  // Grows with every drawing call, so a window system can tell when to show the pixels again.
  std::uint64_t Generation() const { return generation_; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::uint32_t* Pixels() const { return pixels_.data(); }
  std::uint32_t* Pixels() { return pixels_.data(); }
  int StrideBytes() const { return width_ * 4; }
  // 0x00RRGGBB of one pixel, for tests.
  std::uint32_t PixelAt(int x, int y) const;

 private:
  struct SpriteCache;
  int width_, height_;
  // Zero pages until drawn on: a hidden window's canvas takes no memory.
  std::vector<std::uint32_t, ZeroPageAllocator<std::uint32_t>> pixels_;
  Rect clip_;
  std::uint64_t generation_ = 0;
  std::unique_ptr<SpriteCache> sprites_;
};

}  // namespace platform
