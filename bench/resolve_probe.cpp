// resolve_probe: what a server name whose look-up never gets an answer does to the game.
//
//   resolve_probe [--host NAME] [--seconds S]      (as root)
//
// Moves into a network and a mount namespace of its own, where a name server on 127.0.0.1:53
// reads every question and never answers and /etc/resolv.conf names only it (the C library's
// default waits: 5 s a try, 2 tries). Then it runs the whole client, headless on the real clock,
// with the server NAME (default slow.example) on port 8080 for S seconds (default 20), pressing
// E every 2 s as key events of the window system. It prints how long building the client took
// (its window can show only after that), the longest gap between two 60 Hz ticks of the loop and
// how many came, the longest E key handler, how many look-ups' questions reached the name
// server, and how long destroying the client took with a look-up still hanging.

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "app/game_client.h"
#include "app/game_window.h"
#include "bench/probe_clock.h"
#include "platform/core/clock.h"
#include "platform/core/event_loop.h"
#include "platform/headless/window_system.h"
#include "platform/core/timer.h"
#include "play/keyboard.h"
#include "text/codepage.h"

namespace {

using probe::Millis;
using probe::SteadyClock;

bool BringLoopbackUp() {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  if (up) {
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
    up = ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  }
  if (fd >= 0) close(fd);
  return up;
}

// The silent name server's socket, or -1 with the reason on standard error.
int SilenceTheNameServers() {
  if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0 || !BringLoopbackUp()) {
    std::perror("resolve_probe: namespaces of its own (run it as root)");
    return -1;
  }
  char path[] = "/tmp/resolve-probe.XXXXXX";
  const int conf = mkstemp(path);
  const std::string_view text = "nameserver 127.0.0.1\n";
  const bool written = conf >= 0 && write(conf, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (conf >= 0) close(conf);
  if (!written || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount(path, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) {
    std::perror("resolve_probe: a resolv.conf of its own");
    return -1;
  }
  unlink(path);  // the bind mount keeps it
  const int server = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(53);
  if (bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    std::perror("resolve_probe: the silent name server");
    return -1;
  }
  return server;
}

int CountQuestions(int server) {
  int count = 0;
  char question[512];
  while (recv(server, question, sizeof question, MSG_DONTWAIT) > 0) ++count;
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  std::string host = "slow.example";
  double seconds = 20;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i], value = argv[i + 1];
    if (name == "--host") host = value;
    if (name == "--seconds") std::from_chars(value.data(), value.data() + value.size(), seconds);
  }
  if (argc % 2 == 0 || seconds < 1) {
    std::fprintf(stderr, "usage: resolve_probe [--host NAME] [--seconds S>=1]\n");
    return 2;
  }
  const int name_server = SilenceTheNameServers();
  if (name_server < 0) return 1;

  int attempts = 0;
  auto count_attempts = [&](std::string_view line) { attempts += line == "Attempting to Reconnect!" ? 1 : 0; };

  platform::MonotonicClock clock;
  platform::EventLoop loop(clock);
  platform::HeadlessWindowSystem window_system(loop);
  loop.SetWindowSystem(&window_system);
  const SteadyClock::time_point start = SteadyClock::now();
  auto game = std::make_unique<app::GameClient>(
      loop,
      app::ClientSettings{
          .host = text::FromUtf8(host), .port = u"8080", .logSink = count_attempts, .logToStandardOutput = false});
  const double built_ms = Millis(SteadyClock::now() - start);
  game->window.Show();
  game->window.Activate();

  // A tick on every 60 Hz grid tick, as the frame timer has: a loop held elsewhere shows as a gap.
  double longest_gap = 0;
  long ticks = 0;
  SteadyClock::time_point last = SteadyClock::now();
  platform::Timer frames(nullptr, loop);
  frames.SetInterval(1);
  frames.SetOnTimer([&] {
    const SteadyClock::time_point now = SteadyClock::now();
    longest_gap = std::max(longest_gap, Millis(now - last));
    last = now;
    ++ticks;
  });
  double longest_e = 0;
  platform::Timer keys(nullptr, loop);
  keys.SetInterval(2000);
  keys.SetOnTimer([&] {
    loop.PostInput([&] {
      const SteadyClock::time_point pressed = SteadyClock::now();
      game->window.KeyDown(0x45, 0x45);
      game->window.KeyUp(0x45, 0x45);
      longest_e = std::max(longest_e, Millis(SteadyClock::now() - pressed));
    });
  });
  platform::Timer end(nullptr, loop);
  end.SetInterval(static_cast<std::uint32_t>(seconds * 1000));
  end.SetOnTimer([&] { loop.Quit(); });
  const SteadyClock::time_point ran = SteadyClock::now();
  loop.Run();
  const double run_ms = Millis(SteadyClock::now() - ran);

  const SteadyClock::time_point destroying = SteadyClock::now();
  game.reset();
  const double destroyed_ms = Millis(SteadyClock::now() - destroying);
  std::printf(
      "host %s  built in %.0f ms  ran %.1f s: %ld ticks of 60 Hz, longest gap %.0f ms  longest E handler %.0f ms  "
      "reconnect attempts %d  questions to the name server %d  destroyed in %.0f ms\n",
      host.c_str(), built_ms, run_ms / 1000, ticks, longest_gap, longest_e, attempts, CountQuestions(name_server),
      destroyed_ms);
  return 0;
}
