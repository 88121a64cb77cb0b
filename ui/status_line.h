#pragma once

#include <string>
#include <string_view>

#include "platform/canvas/canvas.h"
#include "ui/text_stamp.h"

namespace ui {

// How tall the status line's band is over the top of the game area.
inline constexpr int kStatusLineHeight = 20;

// The title's status line drawn over the top of the game area, for full screen, where no title
// bar shows it: light text on a dark translucent band across the whole width, readable whatever
// lies under it. Its glyphs are drawn again only when the line changes, about once a second.
class StatusLine {
 public:
  StatusLine();

  // Leaves the canvas's pen and brush as they were.
  void Draw(platform::Canvas& canvas, std::u16string_view line, int game_width);

 private:
  std::u16string line_;
  TextStamp stamp_;
  platform::Canvas scratch_;
};

}  // namespace ui
