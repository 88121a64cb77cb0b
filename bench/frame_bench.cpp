// The frame step of the whole client, drawing included, with 0 to 10,000 remote avatars gliding
// over the window (goals: 1,000 avatars within 0.5 ms, 10,000 within 4 ms); the game window's
// frame with the network graph (F2) hidden and shown at 100 avatars (goals: hidden, no more
// than the frame step alone; shown, at most 0.1 ms more); and one idle ProcessMessages, which
// the frame step runs once per avatar (goal: under 1 µs), headless and, when a DISPLAY is set, on
// SDL, where it also shows a drawn frame on the screen at a scale of 1 and of 2 (goal: well
// under a frame's 10 ms).

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/game_client.h"
#include "client/network_graph.h"
#include "gliding_game.h"
#include "platform/core/clock.h"
#include "platform/core/event_loop.h"
#include "platform/sdl/window_system.h"
#include "platform/core/window.h"
#include "play/frame_step.h"

namespace {

// A port that accepts, so the client's socket sits connected and idle instead of failing.
class Listener {
 public:
  Listener() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd_, 4) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      std::abort();
    }
    port_ = ntohs(address.sin_port);
  }
  ~Listener() { close(fd_); }
  std::u16string PortText() const {
    const std::string digits = std::to_string(port_);
    return {digits.begin(), digits.end()};
  }

 private:
  int fd_;
  int port_ = 0;
};

void BM_FrameStep(benchmark::State& state) {
  Listener listener;
  HeadlessGame game(listener.PortText());
  const int avatars = static_cast<int>(state.range(0));
  GlidingRoster roster(*game.client, avatars);
  std::int64_t frame = 0;
  for (auto _ : state) {
    play::RunFrame(game.client->window.Scene());
    // The window system reads the frame's pixels to show them: the drawing is part of the frame.
    benchmark::DoNotOptimize(PresentedPixels(game.client->window.GetCanvas()));
    // Timed with the frames: pausing the timer would cost more than the turn itself.
    if ((++frame & 31) == 0) roster.Turn();
  }
  state.counters["avatars"] = avatars;
  state.SetComplexityN(avatars);
}
BENCHMARK(BM_FrameStep)->Arg(0)->Unit(benchmark::kMicrosecond);
// Apart from the empty roster, which the fit of the growth cannot take.
BENCHMARK(BM_FrameStep)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// What a busy connection gives the network graph in one frame at 60 Hz: a few lines of some
// 60 bytes, a report every 12th frame and a ping a second.
void FeedNetworkGraph(client::NetworkGraph& graph, platform::Micros now, std::int64_t frame) {
  graph.CountLinesReceived(static_cast<std::size_t>(frame % 4));
  graph.CountBytesReceived(frame % 4 * 60);
  if (frame % 12 == 0) graph.CountPositionReport();
  if (frame % 60 == 0) graph.AddPing(now, static_cast<std::int32_t>(20 + frame / 60 % 15));
}

// Arg 0: the graph hidden, 1: shown. The graph is full before the timing starts.
void BM_FrameWithNetworkGraph(benchmark::State& state) {
  Listener listener;
  HeadlessGame game(listener.PortText());
  GlidingRoster roster(*game.client, 100);
  app::GameWindow& window = game.client->window;
  client::NetworkGraph& graph = game.client->state.networkGraph;
  graph.shown = state.range(0) != 0;
  // The clock moves on for the graph's sake; no timer may fall due inside the timed frame's walk.
  for (platform::Timer* timer : {window.dispatchTimer, window.reconnectTimer, window.pingTimer, window.frameTimer,
                                 window.frameRateSampler, window.reportTimer}) {
    timer->SetEnabled(false);
  }
  constexpr platform::Micros kFrame = 16'667;
  std::int64_t frame = 0;
  for (; frame < static_cast<std::int64_t>(client::kGraphFrames); ++frame) {
    game.clock.Advance(kFrame);
    FeedNetworkGraph(graph, game.clock.Now(), frame);
    graph.EndFrame(game.clock.Now());
  }
  for (auto _ : state) {
    game.clock.Advance(kFrame);
    FeedNetworkGraph(graph, game.clock.Now(), frame);
    window.RunFrame();
    benchmark::DoNotOptimize(PresentedPixels(window.GetCanvas()));
    if ((++frame & 31) == 0) roster.Turn();
  }
}
BENCHMARK(BM_FrameWithNetworkGraph)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_IdleProcessMessagesHeadless(benchmark::State& state) {
  Listener listener;
  HeadlessGame game(listener.PortText());
  for (auto _ : state) game.loop.ProcessMessages();
}
BENCHMARK(BM_IdleProcessMessagesHeadless);

// On a real display the loop asks SDL for input at most once per 60 Hz clock tick; the other
// calls in between cost what the headless ones do. The timers are switched off, so nothing
// but that pump falls due while it runs.
void BM_IdleProcessMessagesSdl(benchmark::State& state) {
  Listener listener;
  platform::MonotonicClock clock;
  platform::EventLoop loop(clock);
  platform::SdlWindowSystem window_system(loop);
  loop.SetWindowSystem(&window_system);
  {
    app::GameClient client(
        loop, app::ClientSettings{.host = u"127.0.0.1", .port = listener.PortText(), .logToStandardOutput = false});
    window_system.AttachTo(client.window);
    client.window.Show();
    // Let the window map, take the focus and activate before the timers go off, so no
    // activation switches any of them on again while the benchmark runs.
    for (int i = 0; i < 20; ++i) {
      loop.ProcessMessages();
      window_system.PaintAndPresent();
      window_system.WaitForInput(10'000);
    }
    for (platform::Timer* timer :
         {client.window.dispatchTimer, client.window.reconnectTimer, client.window.pingTimer, client.window.frameTimer,
          client.window.frameRateSampler, client.window.reportTimer}) {
      timer->SetEnabled(false);
    }
    for (auto _ : state) loop.ProcessMessages();
  }
}

// One frame drawn and shown: the clear and an avatar on the canvas, then the copy to the screen,
// enlarged at scales above 1. Arg is the scale.
void BM_PresentFrameSdl(benchmark::State& state) {
  platform::MonotonicClock clock;
  platform::EventLoop loop(clock);
  platform::SdlWindowSystem window_system(loop);
  window_system.SetScale(static_cast<double>(state.range(0)));
  platform::Window window(nullptr, loop);
  window.Apply({.caption = u"bench", .clientWidth = 635, .clientHeight = 299});
  window_system.AttachTo(window);
  window.Show();
  for (int i = 0; i < 20; ++i) {
    window_system.PumpInput();
    loop.ProcessMessages();
    window_system.PaintAndPresent();
  }
  platform::Canvas& canvas = window.GetCanvas();
  int x = 0;
  for (auto _ : state) {
    canvas.pen = {1, platform::kBtnFace};
    canvas.brush = {platform::kBtnFace};
    canvas.Rectangle(0, 0, 651, 338);
    canvas.pen = {2, 0x0000FF};
    canvas.brush = {0x008000};
    x = (x + 3) % 570;
    canvas.Ellipse(x, 200, x + 65, 265);
    window_system.PaintAndPresent();
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (std::getenv("DISPLAY") != nullptr) {
    benchmark::RegisterBenchmark("BM_IdleProcessMessagesSdl", BM_IdleProcessMessagesSdl);
    benchmark::RegisterBenchmark("BM_PresentFrameSdl", BM_PresentFrameSdl)
        ->Arg(1)
        ->Arg(2)
        ->Unit(benchmark::kMicrosecond);
  } else {
    std::fprintf(stderr, "no DISPLAY: BM_IdleProcessMessagesSdl skipped\n");
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
