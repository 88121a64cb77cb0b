// What the network graph keeps: the newest samples in rings of a fixed size, whatever the server
// sends, and counts that stop at their largest value instead of wrapping.
#include "client/network_graph.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// One frame at 60 per second, in microseconds: 1'000'000 / 60, rounded.
constexpr platform::Micros kFrame = 16'667;

// Frames 0 to 999 go in, and index 0 is the oldest one kept. With frame 400 there and frame 999 as
// the newest, the ring holds 600. The pings follow the same rule with their own size.
TEST(NetworkGraphSamples, KeepTheNewestAndNeverGrow) {
  client::NetworkGraph graph;
  for (int i = 0; i < 1000; ++i) {
    graph.AddPing(i * kFrame, i);
    graph.EndFrame(i * kFrame);
  }
  ASSERT_EQ(graph.Frames().Size(), client::kGraphFrames);
  EXPECT_EQ(graph.Frames()[0].at, 400 * kFrame);
  EXPECT_EQ(graph.Frames().Newest().at, 999 * kFrame);
  EXPECT_EQ(graph.Frames().Newest().frameTime, kFrame);
  ASSERT_EQ(graph.Pings().Size(), client::kGraphPings);
  EXPECT_EQ(graph.Pings()[0].ms, 1000 - static_cast<int>(client::kGraphPings));
  EXPECT_EQ(graph.Pings().Newest().ms, 999);
}

TEST(NetworkGraphSamples, CountsStopAtTheirLargestValueAndStartAgainEachFrame) {
  client::NetworkGraph graph;
  // Adding 5 to the largest 64-bit value would overflow a plain sum. The sample's fields are
  // narrower still, so the totals must be clamped to 32 bits, and dropped lines to 16 bits: 70'000
  // becomes 65'535.
  graph.CountBytesReceived(std::numeric_limits<std::int64_t>::max());
  graph.CountBytesReceived(5);
  graph.CountLinesReceived(std::numeric_limits<std::size_t>::max());
  for (int i = 0; i < 70'000; ++i) graph.CountDroppedLine();
  graph.EndFrame(1000);
  const client::FrameSample& first = graph.Frames().Newest();
  EXPECT_EQ(first.bytesReceived, std::numeric_limits<std::uint32_t>::max());
  EXPECT_EQ(first.linesReceived, std::numeric_limits<std::uint32_t>::max());
  EXPECT_EQ(first.droppedLines, std::numeric_limits<std::uint16_t>::max());
  EXPECT_EQ(first.frameTime, 0) << "no frame before the first";

  // A negative byte count adds nothing. The zeros below also show that EndFrame cleared the first
  // frame's full counters.
  graph.CountBytesReceived(-7);
  graph.CountPositionReport();
  graph.EndFrame(1000 + kFrame);
  const client::FrameSample& second = graph.Frames().Newest();
  EXPECT_EQ(second.bytesReceived, 0u);
  EXPECT_EQ(second.droppedLines, 0u);
  EXPECT_EQ(second.reportsSent, 1u);
  EXPECT_EQ(second.frameTime, kFrame);
}

}  // namespace
