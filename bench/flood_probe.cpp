// flood_probe: what a server that sends as fast as loopback allows does to the frame rate and to
// the player's keys.
//
//   flood_probe --flood lines|unended [--seconds S]
//
// Runs the whole client, headless on the real clock, against a server thread in this process
// that floods it for S seconds (default 10):
//   lines    complete "PlayerTick" lines for ten players it introduced first;
//   unended  64 KiB chunks that never end a line.
// Meanwhile D is pressed and released every 250 ms, as key events from the window system. For
// each release it notes how long the event waited before its handler ran (which sends the
// release's position report at once) and when that report reached the server. It prints the
// frame rate (median and lowest sample), the release-to-report delay (median and worst), the
// client's log output a second (a line per received line), and the client thread's processor
// time as a share of one core.

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/game_client.h"
#include "bench/probe_clock.h"
#include "platform/core/clock.h"
#include "platform/core/event_loop.h"
#include "platform/headless/window_system.h"
#include "platform/core/timer.h"
#include "play/keyboard.h"
#include "tests/support/loopback_server.h"
#include "app/game_window.h"

namespace {

using probe::Millis;
using probe::SteadyClock;
using probe::ThreadCpuMillis;

struct Spread {
  double median = 0, extreme = 0;
};

Spread Sorted(std::vector<double> values, bool lowest) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], lowest ? values.front() : values.back()};
}

// Floods the client from its own thread and reads what the client sends, noting when each
// position report arrives.
class Flooder {
 public:
  Flooder(LoopbackServer& server, bool complete_lines) : server_(server), complete_lines_(complete_lines) {}
  ~Flooder() { Stop(); }

  void Start() {
    writer_ = std::thread([this] { Write(); });
    reader_ = std::thread([this] { Read(); });
  }
  void Stop() {
    stop_ = true;
    // A client that takes less than the flood leaves the writer blocked in send: cut it loose.
    shutdown(server_.PeerSocket(), SHUT_RDWR);
    if (writer_.joinable()) writer_.join();
    if (reader_.joinable()) reader_.join();
  }
  std::vector<SteadyClock::time_point> Reports() {
    std::lock_guard lock(mutex_);
    return reports_;
  }

 private:
  void Write() {
    std::string chunk;
    if (complete_lines_) {
      std::string introductions;
      for (int i = 0; i < 10; ++i) {
        introductions.append("{\"Type\":\"PlayerConnect\",\"Username\":\"f")
            .append(std::to_string(i))
            .append("\"}\r\n");
      }
      send(server_.PeerSocket(), introductions.data(), introductions.size(), MSG_NOSIGNAL);
      for (int n = 0; chunk.size() < 60'000; ++n) {
        chunk.append("{\"Type\":\"PlayerTick\",\"Username\":\"f").append(std::to_string(n % 10));
        chunk.append("\",\"X\":").append(std::to_string(100 + n % 300)).append(",\"Y\":");
        chunk.append(std::to_string(100 + n % 150)).append("}\r\n");
      }
    } else {
      chunk.assign(64 * 1024, 'x');
      chunk[0] = '{';
    }
    while (!stop_) {
      // Blocks while the client's socket is full: the flood is as fast as the client takes it.
      if (send(server_.PeerSocket(), chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0) return;
    }
  }

  void Read() {
    std::string pending;
    char buffer[4096];
    while (!stop_) {
      if (!WaitReadable(server_.PeerSocket(), 50)) continue;
      const ssize_t n = recv(server_.PeerSocket(), buffer, sizeof buffer, MSG_DONTWAIT);
      if (n <= 0) continue;
      const SteadyClock::time_point arrival = SteadyClock::now();
      pending.append(buffer, static_cast<std::size_t>(n));
      std::size_t start = 0;
      for (std::size_t end; (end = pending.find("\r\n", start)) != std::string::npos; start = end + 2) {
        if (std::string_view(pending).substr(start, end - start).find("PlayerTick") != std::string_view::npos) {
          std::lock_guard lock(mutex_);
          reports_.push_back(arrival);
        }
      }
      pending.erase(0, start);
    }
  }

  LoopbackServer& server_;
  const bool complete_lines_;
  std::atomic<bool> stop_{false};
  std::thread writer_, reader_;
  std::mutex mutex_;
  std::vector<SteadyClock::time_point> reports_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string_view flood;
  double seconds = 10;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i], value = argv[i + 1];
    if (name == "--flood") flood = value;
    if (name == "--seconds") std::from_chars(value.data(), value.data() + value.size(), seconds);
  }
  if ((flood != "lines" && flood != "unended") || argc % 2 == 0 || seconds < 2) {
    std::fprintf(stderr, "usage: flood_probe --flood lines|unended [--seconds S>=2]\n");
    return 2;
  }

  std::size_t bytes_logged = 0;
  auto count_logged = [&](std::string_view line) { bytes_logged += line.size() + 2; };

  LoopbackServer server;
  platform::MonotonicClock clock;
  platform::EventLoop loop(clock);
  platform::HeadlessWindowSystem window_system(loop);
  loop.SetWindowSystem(&window_system);
  app::GameClient client(
      loop,
      app::ClientSettings{
          .host = u"127.0.0.1", .port = server.PortText(), .logSink = count_logged, .logToStandardOutput = false});
  client.window.Show();
  client.window.Activate();
  if (!server.Accept()) {
    std::fprintf(stderr, "flood_probe: the client did not connect\n");
    return 1;
  }
  Flooder flooder(server, flood == "lines");
  flooder.Start();

  // Key events as the window system delivers them: posted, then run by the loop in turn.
  std::vector<SteadyClock::time_point> releases;
  std::vector<double> waits;
  std::vector<double> frame_rates;
  bool pressed = false;
  const SteadyClock::time_point start = SteadyClock::now();
  const double cpu_start = ThreadCpuMillis();
  platform::Timer keys(nullptr, loop);
  keys.SetInterval(250);
  keys.SetOnTimer([&] {
    const SteadyClock::time_point posted = SteadyClock::now();
    if (!pressed) {
      loop.PostInput([&client] {
        std::uint16_t key = 'D';
        play::OnKeyPressed(client.window.Controls(), key, key);
      });
    } else {
      loop.PostInput([&, posted] {
        const SteadyClock::time_point now = SteadyClock::now();
        waits.push_back(Millis(now - posted));
        releases.push_back(now);
        std::uint16_t key = 'D';
        play::OnKeyReleased(client.window.Controls(), key, key);
      });
    }
    pressed = !pressed;
    // The first second's sample counts frames from before the flood's start.
    if (SteadyClock::now() - start > std::chrono::milliseconds(1500)) frame_rates.push_back(client.state.fps);
    if (Millis(SteadyClock::now() - start) >= seconds * 1000) loop.Quit();
  });
  loop.Run();
  const double elapsed = Millis(SteadyClock::now() - start);
  const double cpu = ThreadCpuMillis() - cpu_start;
  flooder.Stop();

  // Each release's report is the first one the server read after the release ran.
  const std::vector<SteadyClock::time_point> reports = flooder.Reports();
  std::vector<double> delays;
  for (std::size_t i = 0; i < releases.size(); ++i) {
    const auto found = std::lower_bound(reports.begin(), reports.end(), releases[i]);
    if (found != reports.end()) delays.push_back(waits[i] + Millis(*found - releases[i]));
  }
  const Spread fps = Sorted(frame_rates, true), delay = Sorted(delays, false);
  std::printf(
      "flood %s  fps median %.0f lowest %.0f  key release to report median %.1f ms worst %.1f ms (%zu releases)  "
      "logged %.1f MB/s  cpu %.0f %%\n",
      std::string(flood).c_str(), fps.median, fps.extreme, delay.median, delay.extreme, delays.size(),
      static_cast<double>(bytes_logged) / elapsed / 1000, cpu / elapsed * 100);
  return 0;
}
