#include "ui/status_line.h"

#include "text/codepage.h"

namespace ui {

namespace {

// Colours are 0x00BBGGRR: the network graph's panel and figures' dark and light.
constexpr platform::Color kBandColor = 0x201818;
constexpr std::uint8_t kBandOpacity = 210;
constexpr platform::Color kTextColor = 0xF0F0F0;
constexpr int kTextLeft = 8;
constexpr int kTextTop = 3;
constexpr double kTextSize = 12;
// Room for a status line with a long status and thousands of players.
constexpr int kTextWidth = 1024;
constexpr int kTextHeight = kStatusLineHeight - kTextTop;

}  // namespace

StatusLine::StatusLine() : scratch_(kTextWidth, kTextHeight) {}

void StatusLine::Draw(platform::Canvas& canvas, std::u16string_view line, int game_width) {
  if (stamp_.Empty() || line != line_) {
    line_ = line;
    stamp_.Take(scratch_, text::ToUtf8(line_), kTextSize);
  }
  const platform::Brush brush = canvas.brush;
  canvas.brush.color = kBandColor;
  canvas.TranslucentRectangle(0, 0, game_width, kStatusLineHeight, kBandOpacity);
  canvas.brush = brush;
  stamp_.Draw(canvas, kTextLeft, kTextTop, kTextColor);
}

}  // namespace ui
