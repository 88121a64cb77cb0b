#pragma once

#include <cstdint>
#include <optional>

#include "client/client_state.h"
#include "client/network_graph.h"
#include "platform/core/clock.h"

namespace ui {

// The current values the network graph writes beside its graphs, as of its newest frame.
struct NetworkGraphFigures {
  // The newest ping of the last 10 s, none without one.
  std::optional<std::int32_t> pingMs;
  // How long a server that answers Pings has sent nothing, once that is a stall; none otherwise.
  std::optional<platform::Micros> silence;
  // Over the last second.
  std::int64_t linesPerSecond = 0;
  std::int64_t bytesPerSecond = 0;
  std::int64_t reportsPerSecond = 0;
  // From one frame step to the next, on average over the last second: the newest frame's alone
  // would change with every frame, too fast to read.
  platform::Micros frameTime = 0;
  // Over the last 10 s.
  std::int64_t reconnects = 0;
  std::int64_t droppedLines = 0;
  std::int64_t ignoredPongs = 0;

  bool operator==(const NetworkGraphFigures&) const = default;
};

NetworkGraphFigures CurrentFigures(const client::NetworkGraph& graph);

}  // namespace ui
