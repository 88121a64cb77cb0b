#pragma once

#include <array>
#include <cstddef>

#include "client/network_graph.h"
#include "platform/canvas/canvas.h"
#include "ui/text_stamp.h"

namespace ui {

// Where the network graph goes on a game area `game_width` pixels wide: its top-right corner.
platform::Rect NetworkGraphArea(int game_width);

// The network graph (F2) over what the canvas shows, drawn inside NetworkGraphArea alone: a
// translucent panel with the last 10 s as graphs, the newest frame at the right edge (ping,
// lines and bytes received per frame, position reports sent, the frame time against the 16.7 ms
// of a 60 Hz frame), markers across them for reconnects, dropped outgoing lines and ignored
// Pongs, the ping's row shaded where the link stalled, and the current values beside them (the
// ping's: how long the server has been silent, during a stall).
class NetworkGraphPanel {
 public:
  NetworkGraphPanel();

  // Leaves the canvas's pen and brush as they were, and its clip reset.
  void Draw(platform::Canvas& canvas, const client::NetworkGraph& graph, int game_width);

 private:
  static constexpr std::size_t kTextLines = 8;

  // Each current value's line of text, and where their glyphs are drawn.
  std::array<TextStamp, kTextLines> lines_;
  platform::Canvas scratch_;
  // The line that takes its current value in the next frame.
  std::size_t next_line_ = 0;
};

}  // namespace ui
