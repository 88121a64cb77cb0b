/*
 * Totals the graph's frame samples into the current figures in one walk back from the newest
 * frame, whose time serves as the present instead of a clock.
 */
#include "ui/network_graph_figures.h"

namespace ui {

namespace {
constexpr platform::Micros kSecond = 1'000'000;
}  // namespace

NetworkGraphFigures CurrentFigures(const client::NetworkGraph& graph) {
  NetworkGraphFigures figures;
  const auto& frames = graph.Frames();
  if (frames.Empty()) return figures;
  const platform::Micros now = frames.Newest().at;
  platform::Micros oldest_of_the_second = now;
  std::int64_t frames_of_the_second = 0;
  for (std::size_t i = frames.Size(); i-- > 0;) {
    const client::FrameSample& frame = frames[i];
    const platform::Micros age = now - frame.at;
    // Relies on samples being stored in time order: everything before this one is older still.
    if (age >= client::kGraphSpan) break;
    if (age < kSecond) {
      oldest_of_the_second = frame.at;
      ++frames_of_the_second;
      figures.linesPerSecond += frame.linesReceived;
      figures.bytesPerSecond += frame.bytesReceived;
      figures.reportsPerSecond += frame.reportsSent;
    }
    figures.reconnects += frame.reconnects;
    figures.droppedLines += frame.droppedLines;
    figures.ignoredPongs += frame.ignoredPongs;
  }
  // N frames bound N - 1 intervals: 51 frames spanning 800'000 give 800'000 / 50 = 16'000. A lone
  // frame bounds none, so its own frameTime stands in and nothing divides by zero.
  figures.frameTime =
      frames_of_the_second > 1 ? (now - oldest_of_the_second) / (frames_of_the_second - 1) : frames.Newest().frameTime;
  const auto& pings = graph.Pings();
  if (!pings.Empty() && now - pings.Newest().at < client::kGraphSpan) figures.pingMs = pings.Newest().ms;
  if (frames.Newest().silence > client::kStallAfter) figures.silence = frames.Newest().silence;
  return figures;
}

}  // namespace ui
