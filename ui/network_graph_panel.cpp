#include "ui/network_graph_panel.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "ui/network_graph_figures.h"

namespace ui {

namespace {

// Colours are 0x00BBGGRR.
constexpr platform::Color kPanelColor = 0x201818;
constexpr std::uint8_t kPanelOpacity = 200;
constexpr platform::Color kGuideColor = 0x707070;
constexpr platform::Color kPingColor = 0x60E060;
constexpr platform::Color kLinesColor = 0xF0C050;
constexpr platform::Color kBytesColor = 0xF090C0;
constexpr platform::Color kReportsColor = 0x50C0F0;
constexpr platform::Color kFrameColor = 0xF0F0F0;
constexpr platform::Color kReconnectColor = 0x00FFFF;
constexpr platform::Color kDroppedColor = 0x4040FF;
constexpr platform::Color kIgnoredPongColor = 0xFF60FF;
constexpr platform::Color kStallColor = 0x0080FF;

// Ten seconds at 60 frames a second are five frames to a column.
constexpr int kPlotWidth = 120;
constexpr int kPlotHeight = 16;
constexpr int kRowHeight = 20;
constexpr int kRows = 5;
constexpr int kMargin = 6;
constexpr int kPadding = 5;
constexpr int kTextGap = 6;
// What a line of text may cover: the column beside the graphs, or a legend entry.
constexpr int kTextWidth = 104;
constexpr int kTextHeight = 14;
constexpr int kLegendHeight = 14;
constexpr int kPanelWidth = kPadding + kPlotWidth + kTextGap + kTextWidth + kPadding;
constexpr int kPanelHeight = kPadding + kRows * kRowHeight + kLegendHeight + kPadding;
constexpr double kTextSize = 10;
constexpr double kLegendTextSize = 9;
// Where each legend entry starts: room for "reconnects 12", "dropped 123" and "ignored Pongs 12".
constexpr int kLegendColumns[] = {0, 76, 141};

// The graphs' scales grow with what they show, from these at least.
constexpr std::int64_t kLeastPingScale = 100;
constexpr std::int64_t kLeastLinesScale = 4;
constexpr std::int64_t kLeastBytesScale = 1024;
constexpr std::int64_t kLeastReportsScale = 2;
// A 60 Hz frame, halfway up its graph.
constexpr platform::Micros kFrameBudget = 16'667;
constexpr platform::Micros kFrameScale = 2 * kFrameBudget;

// One value per column of a graph, oldest on the left; kNoFrame where no frame fell.
constexpr std::int64_t kNoFrame = -1;
using Columns = std::array<std::int64_t, kPlotWidth>;

enum Marker : std::uint8_t { kReconnect = 1, kDropped = 2, kIgnoredPong = 4 };

struct Plots {
  Columns lines, bytes, reports, frameTime;
  std::array<std::uint8_t, kPlotWidth> markers{};
  // The columns in which the server that answers Pings had been silent for a stall's length.
  std::array<bool, kPlotWidth> stalled{};
};

// The column of a moment `age` before the newest frame, or -1 when it lies outside the graph.
int ColumnOf(platform::Micros age) {
  if (age < 0) age = 0;
  if (age >= client::kGraphSpan) return -1;
  return kPlotWidth - 1 - static_cast<int>(age * kPlotWidth / client::kGraphSpan);
}

void Keep(std::int64_t& column, std::int64_t value) { column = std::max(column, value); }

// The frames' figures, each column keeping the largest of its frames.
Plots PlotFrames(const client::NetworkGraph& graph, platform::Micros now) {
  Plots plots;
  for (Columns* columns : {&plots.lines, &plots.bytes, &plots.reports, &plots.frameTime}) columns->fill(kNoFrame);
  const auto& frames = graph.Frames();
  for (std::size_t i = frames.Size(); i-- > 0;) {
    const client::FrameSample& frame = frames[i];
    const int column = ColumnOf(now - frame.at);
    if (column < 0) break;
    Keep(plots.lines[column], frame.linesReceived);
    Keep(plots.bytes[column], frame.bytesReceived);
    Keep(plots.reports[column], frame.reportsSent);
    Keep(plots.frameTime[column], frame.frameTime);
    plots.markers[column] |= (frame.reconnects > 0 ? kReconnect : 0) | (frame.droppedLines > 0 ? kDropped : 0) |
                             (frame.ignoredPongs > 0 ? kIgnoredPong : 0);
    plots.stalled[column] = plots.stalled[column] || frame.silence > client::kStallAfter;
  }
  return plots;
}

std::int64_t ScaleFor(const Columns& columns, std::int64_t least) {
  return std::max(least, *std::max_element(columns.begin(), columns.end()));
}

int HeightOf(std::int64_t value, std::int64_t scale, int bottom) {
  const std::int64_t clamped = std::clamp<std::int64_t>(value, 0, scale);
  return bottom - static_cast<int>((clamped * (kPlotHeight - 1) + scale / 2) / scale);
}

// The columns as lines from each to the next, broken where a column has no frame.
void PlotColumns(platform::Canvas& canvas, const Columns& columns, std::int64_t scale, int left, int bottom,
                 platform::Color color) {
  std::array<platform::Point, kPlotWidth> points;
  std::size_t count = 0;
  canvas.pen.color = color;
  for (int i = 0; i <= kPlotWidth; ++i) {
    if (i < kPlotWidth && columns[i] != kNoFrame) {
      points[count++] = {left + i, HeightOf(columns[i], scale, bottom)};
      continue;
    }
    canvas.Polyline(std::span(points.data(), count));
    count = 0;
  }
}

void PlotPings(platform::Canvas& canvas, const client::NetworkGraph& graph, platform::Micros now, int left,
               int bottom) {
  const auto& pings = graph.Pings();
  // The pings of the last 10 s, and the largest of them.
  std::size_t first = pings.Size();
  std::int64_t scale = kLeastPingScale;
  while (first > 0 && ColumnOf(now - pings[first - 1].at) >= 0) {
    --first;
    scale = std::max<std::int64_t>(scale, pings[first].ms);
  }
  std::array<platform::Point, client::kGraphPings> points;
  std::size_t count = 0;
  for (std::size_t i = first; i < pings.Size(); ++i) {
    points[count++] = {left + ColumnOf(now - pings[i].at), HeightOf(pings[i].ms, scale, bottom)};
  }
  canvas.pen.color = kPingColor;
  canvas.Polyline(std::span(points.data(), count));
}

void DrawMarkers(platform::Canvas& canvas, const Plots& plots, int left, int top, int bottom) {
  // The reconnect last, over the others: it explains most of what the graphs then do.
  for (const auto& [marker, color] : {std::pair{kIgnoredPong, kIgnoredPongColor}, std::pair{kDropped, kDroppedColor},
                                      std::pair{kReconnect, kReconnectColor}}) {
    canvas.pen.color = color;
    for (int i = 0; i < kPlotWidth; ++i) {
      if ((plots.markers[i] & marker) == 0) continue;
      const platform::Point line[] = {{left + i, top}, {left + i, bottom}};
      canvas.Polyline(line);
    }
  }
}

// The ping's row shaded where the link stalled, behind its graph.
void DrawStalls(platform::Canvas& canvas, const Plots& plots, int left, int top, int bottom) {
  canvas.pen.color = kStallColor;
  for (int i = 0; i < kPlotWidth; ++i) {
    if (!plots.stalled[i]) continue;
    const platform::Point line[] = {{left + i, top}, {left + i, bottom}};
    canvas.Polyline(line);
  }
}

std::string Decimal(std::int64_t value) { return std::to_string(value); }

std::string ByteRateText(std::int64_t bytes) {
  if (bytes < 10'000) return Decimal(bytes) + " B/s";
  if (bytes < 10'000'000) return Decimal(bytes / 1000) + " kB/s";
  return Decimal(bytes / 1'000'000) + " MB/s";
}

// Tenths of a millisecond, rounded.
std::string MillisecondsText(platform::Micros time) {
  const platform::Micros tenths = (time + 50) / 100;
  return Decimal(tenths / 10) + "." + Decimal(tenths % 10) + " ms";
}

// Where each current value's line goes: beside its graph, or in a column of the markers' legend
// below the graphs.
struct TextPlace {
  int row;
  int column;
  int offset;  // below the row's top
  double size;
  platform::Color color;
};
constexpr TextPlace kTextPlaces[] = {
    {0, 0, 2, kTextSize, kPingColor},
    {1, 0, 2, kTextSize, kLinesColor},
    {2, 0, 2, kTextSize, kBytesColor},
    {3, 0, 2, kTextSize, kReportsColor},
    {4, 0, 2, kTextSize, kFrameColor},
    {kRows, 0, 0, kLegendTextSize, kReconnectColor},
    {kRows, 1, 0, kLegendTextSize, kDroppedColor},
    {kRows, 2, 0, kLegendTextSize, kIgnoredPongColor},
};

// Tenths of a second, cut: the time a stall has lasted, which must not read longer than it was.
std::string SecondsText(platform::Micros time) {
  const platform::Micros tenths = time / 100'000;
  return Decimal(tenths / 10) + "." + Decimal(tenths % 10) + " s";
}

std::string PingText(const NetworkGraphFigures& figures) {
  // A stall says how long the server has been silent: the ping before it says nothing now.
  if (figures.silence) return "silent " + SecondsText(*figures.silence);
  return figures.pingMs ? "ping " + Decimal(*figures.pingMs) + " ms" : "ping -";
}

// The current values' lines, in the order of their places.
std::array<std::string, std::size(kTextPlaces)> FigureTexts(const NetworkGraphFigures& figures) {
  return {PingText(figures),
          Decimal(figures.linesPerSecond) + " lines/s",
          ByteRateText(figures.bytesPerSecond),
          Decimal(figures.reportsPerSecond) + " reports/s",
          "frame " + MillisecondsText(figures.frameTime),
          "reconnects " + Decimal(figures.reconnects),
          "dropped " + Decimal(figures.droppedLines),
          "ignored Pongs " + Decimal(figures.ignoredPongs)};
}

}  // namespace

platform::Rect NetworkGraphArea(int game_width) {
  const int right = game_width - kMargin;
  return {right - kPanelWidth, kMargin, right, kMargin + kPanelHeight};
}

NetworkGraphPanel::NetworkGraphPanel() : scratch_(kTextWidth, kTextHeight) {}

void NetworkGraphPanel::Draw(platform::Canvas& canvas, const client::NetworkGraph& graph, int game_width) {
  const auto& frames = graph.Frames();
  if (frames.Empty()) return;
  const platform::Micros now = frames.Newest().at;
  const platform::Rect area = NetworkGraphArea(game_width);
  const platform::Pen pen = canvas.pen;
  const platform::Brush brush = canvas.brush;
  canvas.SetClip(area);
  canvas.brush.color = kPanelColor;
  canvas.TranslucentRectangle(area.left, area.top, area.right, area.bottom, kPanelOpacity);

  const Plots plots = PlotFrames(graph, now);
  const int left = area.left + kPadding;
  const int top = area.top + kPadding;
  const auto row_bottom = [top](int row) { return top + row * kRowHeight + kPlotHeight - 1; };
  DrawStalls(canvas, plots, left, top, row_bottom(0));
  DrawMarkers(canvas, plots, left, top, row_bottom(kRows - 1));
  canvas.pen.color = kGuideColor;
  for (int row = 0; row < kRows; ++row) {
    const platform::Point baseline[] = {{left, row_bottom(row)}, {left + kPlotWidth - 1, row_bottom(row)}};
    canvas.Polyline(baseline);
  }
  const int budget = HeightOf(kFrameBudget, kFrameScale, row_bottom(4));
  const platform::Point budget_line[] = {{left, budget}, {left + kPlotWidth - 1, budget}};
  canvas.Polyline(budget_line);

  PlotPings(canvas, graph, now, left, row_bottom(0));
  PlotColumns(canvas, plots.lines, ScaleFor(plots.lines, kLeastLinesScale), left, row_bottom(1), kLinesColor);
  PlotColumns(canvas, plots.bytes, ScaleFor(plots.bytes, kLeastBytesScale), left, row_bottom(2), kBytesColor);
  PlotColumns(canvas, plots.reports, ScaleFor(plots.reports, kLeastReportsScale), left, row_bottom(3), kReportsColor);
  PlotColumns(canvas, plots.frameTime, kFrameScale, left, row_bottom(4), kFrameColor);

  // One line a frame takes its current value, and its glyphs are drawn again only when the
  // value changed: a frame draws at most one line of text, and each value changes at most every
  // eighth frame, slowly enough to read. A line without any value yet takes one at once.
  static_assert(std::size(kTextPlaces) == kTextLines);
  const NetworkGraphFigures figures = CurrentFigures(graph);
  const std::array<std::string, kTextLines> texts = FigureTexts(figures);
  for (std::size_t i = 0; i < kTextLines; ++i) {
    if (i == next_line_ || lines_[i].Empty()) lines_[i].Take(scratch_, texts[i], kTextPlaces[i].size);
  }
  next_line_ = (next_line_ + 1) % kTextLines;
  const int text_left = left + kPlotWidth + kTextGap;
  for (std::size_t i = 0; i < kTextLines; ++i) {
    const TextPlace& place = kTextPlaces[i];
    const int x = place.row < kRows ? text_left : left + kLegendColumns[place.column];
    const platform::Color color = i == 0 && figures.silence ? kStallColor : place.color;
    lines_[i].Draw(canvas, x, top + place.row * kRowHeight + place.offset, color);
  }

  canvas.ResetClip();
  canvas.pen = pen;
  canvas.brush = brush;
}

}  // namespace ui
