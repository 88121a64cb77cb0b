/*
 * Gathers counts in one pending sample, which EndFrame stamps, pushes into the frame ring and
 * resets; pings go straight to their own ring.
 */
#include "client/network_graph.h"

#include <algorithm>
#include <limits>

namespace client {

namespace {

template <typename Count>
void Add(Count& count, std::uint64_t more) {
  constexpr std::uint64_t kMost = std::numeric_limits<Count>::max();
  // Capping `more` first keeps the 64-bit sum from wrapping: a 16-bit count of 65530 plus 10 makes
  // 65540 and is stored as 65535.
  count = static_cast<Count>(std::min<std::uint64_t>(kMost, count + std::min(more, kMost)));
}

}  // namespace

void NetworkGraph::CountBytesReceived(std::int64_t bytes) {
  if (bytes > 0) Add(counting_.bytesReceived, static_cast<std::uint64_t>(bytes));
}

void NetworkGraph::CountLinesReceived(std::size_t lines) { Add(counting_.linesReceived, lines); }

void NetworkGraph::CountPositionReport() { Add(counting_.reportsSent, 1); }

void NetworkGraph::CountReconnect() { Add(counting_.reconnects, 1); }

void NetworkGraph::CountDroppedLine() { Add(counting_.droppedLines, 1); }

void NetworkGraph::CountIgnoredPong() { Add(counting_.ignoredPongs, 1); }

void NetworkGraph::AddPing(platform::Micros at, std::int32_t ms) { pings_.Push({at, ms}); }

void NetworkGraph::NoteSilence(platform::Micros silence) { counting_.silence = std::max<platform::Micros>(0, silence); }

void NetworkGraph::EndFrame(platform::Micros at) {
  counting_.at = at;
  // Read before the push, after which Newest() would be this very sample; a clock that stepped
  // back gives 0.
  counting_.frameTime = frames_.Empty() ? 0 : std::max<platform::Micros>(0, at - frames_.Newest().at);
  frames_.Push(counting_);
  counting_ = {};
}

}  // namespace client
