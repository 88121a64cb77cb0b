// The frame step of the whole client, drawing included, with 0 to 1000 remote avatars gliding
// over the window (goals: 100 avatars within 1 ms, 1000 within 8 ms, growing linearly), and one
// idle ProcessMessages, which the frame step runs once per avatar (goal: under 1 µs), headless
// and, when a DISPLAY is set, on SDL, where it also shows a drawn frame on the screen at a scale
// of 1 and of 2 (goal: well under a frame's 10 ms).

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
    // Timed with the frames: pausing the timer would cost more than the turn itself.
    if ((++frame & 31) == 0) roster.Turn();
  }
  state.counters["avatars"] = avatars;
  state.SetComplexityN(avatars);
}
BENCHMARK(BM_FrameStep)->Arg(0)->Unit(benchmark::kMicrosecond);
// Apart from the empty roster, which the fit of the growth cannot take.
BENCHMARK(BM_FrameStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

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
