#pragma once

#include <cstddef>
#include <cstdint>

#include "client/ring_buffer.h"
#include "platform/core/clock.h"

namespace client {

// What the network graph covers: 10 s, which at 60 frames a second is 600 frame steps.
inline constexpr platform::Micros kGraphSpan = 10'000'000;
inline constexpr std::size_t kGraphFrames = 600;
// A ping a second fills a tenth of this; a server that sends Pongs without end only pushes the
// older ones out sooner.
inline constexpr std::size_t kGraphPings = 256;

// One frame step and what happened since the one before it. Counts stop at their type's largest
// value rather than wrap.
struct FrameSample {
  // When the frame step ran, and how long after the one before it (0 for the first).
  platform::Micros at = 0;
  platform::Micros frameTime = 0;
  std::uint32_t linesReceived = 0;
  std::uint32_t bytesReceived = 0;
  std::uint16_t reportsSent = 0;
  std::uint16_t reconnects = 0;
  std::uint16_t droppedLines = 0;
  std::uint16_t ignoredPongs = 0;
  // How long nothing had come from a server that answers Pings, when the dispatch tick last
  // looked; 0 when the server does not answer them (and its silence says nothing).
  platform::Micros silence = 0;
};

struct PingSample {
  platform::Micros at = 0;
  std::int32_t ms = 0;
};

// The figures behind the network graph (F2), gathered where they arise: the receive path, the
// Pong handling, the watch on a silent server, the report sender, the reconnect attempt, the
// outgoing queue and the frame step.
// Gathering goes on while the graph is hidden, a few counters a frame, so that showing it shows
// the last 10 s at once.
class NetworkGraph {
 public:
  bool shown = false;
  // F2 is down: its auto-repeat switches nothing.
  bool toggleKeyHeld = false;

  void CountBytesReceived(std::int64_t bytes);
  void CountLinesReceived(std::size_t lines);
  void CountPositionReport();
  void CountReconnect();
  void CountDroppedLine();
  void CountIgnoredPong();
  void AddPing(platform::Micros at, std::int32_t ms);
  void NoteSilence(platform::Micros silence);
  // The frame step ran at `at`: what was counted since the last one becomes the newest sample.
  void EndFrame(platform::Micros at);

  const RingBuffer<FrameSample, kGraphFrames>& Frames() const { return frames_; }
  const RingBuffer<PingSample, kGraphPings>& Pings() const { return pings_; }

 private:
  FrameSample counting_;
  RingBuffer<FrameSample, kGraphFrames> frames_;
  RingBuffer<PingSample, kGraphPings> pings_;
};

}  // namespace client
