#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/canvas.h"

namespace ui {

// A line of text whose glyphs are drawn once and then shown in any frame for the cost of
// painting their coverage: drawing text through cairo or GDI costs microseconds a call, too much
// to spend on the same few words in every frame.
class TextStamp {
 public:
  bool Empty() const { return !taken_; }
  const std::string& Text() const { return text_; }

  // Takes `text` as the line, drawing its glyphs on `scratch` (cleared first; its size is the
  // stamp's) unless it is the line already.
  void Take(platform::Canvas& scratch, std::string_view text, double pixel_size);
  // The line in `color` with its top-left corner at (x, y), over what the canvas shows. The
  // stamp's whole box, the scratch canvas's size, is marked as the system's text: where the
  // glyphs end depends on the font.
  void Draw(platform::Canvas& canvas, int x, int y, platform::Color color) const;

 private:
  bool taken_ = false;
  std::string text_;
  // The scratch canvas's width; the coverage map's size, its glyphs' width by that height.
  int box_width_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> coverage_;
};

}  // namespace ui
