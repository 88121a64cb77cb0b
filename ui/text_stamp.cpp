#include "ui/text_stamp.h"

#include <algorithm>
#include <utility>

namespace ui {

namespace {

// White glyphs on black: each pixel's brightest channel is how much of it they cover (GDI's
// ClearType covers each channel by itself).
std::uint8_t Covered(std::uint32_t pixel) {
  return static_cast<std::uint8_t>(std::max({pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF}));
}

}  // namespace

void TextStamp::Take(platform::Canvas& scratch, std::string_view text, double pixel_size) {
  if (taken_ && text == text_) return;
  taken_ = true;
  text_ = text;
  const int scratch_width = scratch.Width();
  box_width_ = scratch_width;
  height_ = scratch.Height();
  scratch.pen = {1, platform::kBlack};
  scratch.brush = {platform::kBlack};
  scratch.Rectangle(0, 0, scratch_width, height_);
  scratch.DrawText(0, 0, text, platform::kWhite, pixel_size);
  const std::uint32_t* pixels = std::as_const(scratch).Pixels();
  const auto at = [scratch_width](int x, int y) { return static_cast<std::size_t>(y) * scratch_width + x; };
  // The map ends at the last column the glyphs reach: a short line costs only its own width.
  width_ = 0;
  for (int y = 0; y < height_; ++y) {
    for (int x = scratch_width - 1; x >= width_; --x) {
      if (Covered(pixels[at(x, y)]) != 0) width_ = x + 1;
    }
  }
  coverage_.resize(static_cast<std::size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) coverage_[static_cast<std::size_t>(y) * width_ + x] = Covered(pixels[at(x, y)]);
  }
}

void TextStamp::Draw(platform::Canvas& canvas, int x, int y, platform::Color color) const {
  if (!taken_) return;
  // Marked even when no glyph covers anything here: with another font some might.
  canvas.MarkSystemText(x, y, box_width_, height_);
  canvas.BlendCoverage(x, y, width_, height_, coverage_, color);
}

}  // namespace ui
