// The whole receive path in "PlayerTick" lines a second on one core: socket, receive pumps, line
// splitting, the log line of each received line (and the roster's own line), parsing and the
// roster's retarget, through the dispatch tick of the real client, headless. Beside it, the floor
// on the same kind of socket in the same run: a plain recv of 64 KiB, a split at CR LF and the
// same log writes (two flushed lines a position). At 10 and 5,000 remote players.
//
// Standard output is a pipe, as when the game runs under a terminal or a log collector, so every
// log line costs what it costs in play. The pipe is drained and the next batch of lines is sent
// with the timer paused, so that everything timed runs on this one thread.
//
//   receive_bench [--benchmark_repetitions=N]   (prints the lines a second of each case)

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/dispatch_hooks.h"
#include "app/game_client.h"
#include "platform/core/clock.h"
#include "text/codepage.h"
#include "platform/core/event_loop.h"
#include "platform/headless/window_system.h"
#include "tests/support/loopback_server.h"
#include "app/game_window.h"

namespace {

constexpr int kLinesPerBatch = 1000;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "receive_bench: %s: %s\n", what, std::strerror(errno));
  std::exit(1);
}

// Standard output into a pipe that this thread empties between batches; one batch of log lines
// must fit in it.
class StandardOutputPipe {
 public:
  StandardOutputPipe() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    if (saved_ < 0 || pipe2(ends_, O_CLOEXEC) != 0) Fail("pipe");
    if (fcntl(ends_[0], F_SETPIPE_SZ, 4 << 20) < 0 && fcntl(ends_[0], F_SETPIPE_SZ, 1 << 20) < 0) Fail("pipe size");
    fcntl(ends_[0], F_SETFL, O_NONBLOCK);
    dup2(ends_[1], STDOUT_FILENO);
  }
  ~StandardOutputPipe() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    close(ends_[0]);
    close(ends_[1]);
  }
  void Drain() {
    char buffer[65536];
    while (read(ends_[0], buffer, sizeof buffer) > 0) {
    }
  }

 private:
  int saved_ = -1;
  int ends_[2] = {-1, -1};
};

std::string PlayerName(int i) {
  std::string name = "p";  // appended, not "p" + ...: GCC 12 at -O3 misreads that pattern
  return name.append(std::to_string(i));
}

// One batch: positions for the players in turn, each a little further on.
std::string PositionBatch(int players, int& next) {
  std::string batch;
  for (int i = 0; i < kLinesPerBatch; ++i, ++next) {
    batch += "{\"Type\":\"PlayerTick\",\"Username\":\"" + PlayerName(next % players) +
             "\",\"X\":" + std::to_string(100 + next % 400) + ",\"Y\":" + std::to_string(50 + next % 200) + "}\r\n";
  }
  return batch;
}

int BytesWaiting(int fd) {
  int waiting = 0;
  return ioctl(fd, FIONREAD, &waiting) == 0 ? waiting : -1;
}

// Sends a batch from the server's side and waits until all of it is readable at `fd`.
void SendBatch(LoopbackServer& server, const std::string& batch, int fd) {
  if (!server.Send(batch)) Fail("send");
  if (!WaitBytesWaiting(fd, static_cast<int>(batch.size()), 5000)) Fail("batch did not arrive");
}

// Untimed: empties standard output and sends the next batch of positions.
void PrepareBatch(benchmark::State& state, StandardOutputPipe& out, LoopbackServer& server, int players, int& next,
                  int fd) {
  state.PauseTiming();
  out.Drain();
  SendBatch(server, PositionBatch(players, next), fd);
  state.ResumeTiming();
}

void ReportLines(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kLinesPerBatch);
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kLinesPerBatch), benchmark::Counter::kIsRate);
}

void BM_WholeReceivePath(benchmark::State& state) {
  const int players = static_cast<int>(state.range(0));
  LoopbackServer server;
  platform::VirtualClock clock;
  platform::EventLoop loop(clock);
  platform::HeadlessWindowSystem window_system(loop, &clock);
  loop.SetWindowSystem(&window_system);
  StandardOutputPipe out;
  app::GameClient client(loop, app::ClientSettings{.host = u"127.0.0.1", .port = server.PortText()});
  if (!server.Accept()) Fail("accept");
  const int fd = client.window.socket->Handle();

  std::string connects;
  for (int i = 0; i < players; ++i)
    connects += "{\"Type\":\"PlayerConnect\",\"Username\":\"" + PlayerName(i) + "\"}\r\n";
  for (std::size_t at = 0; at < connects.size(); at += 60'000) {
    SendBatch(server, connects.substr(at, 60'000), fd);
    while (BytesWaiting(fd) > 0) app::RunDispatchTick(client.window);
    out.Drain();
  }
  if (client.state.connection.roster.Size() != static_cast<std::size_t>(players)) Fail("players not all added");

  int next = 0;
  for (auto _ : state) {
    PrepareBatch(state, out, server, players, next, fd);
    while (BytesWaiting(fd) > 0) app::RunDispatchTick(client.window);
  }
  out.Drain();
  if (!client.state.connection.receiveBuffer.empty()) state.SkipWithError("lines left over");
  ReportLines(state);
}
BENCHMARK(BM_WholeReceivePath)->Arg(10)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The floor: what any client must do with these lines at least.
void BM_PlainRecvSplitAndLog(benchmark::State& state) {
  const int players = static_cast<int>(state.range(0));
  LoopbackServer server;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(server.Port());
  if (fd < 0) Fail("socket");
  connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  if (!server.Accept()) Fail("accept");
  StandardOutputPipe out;

  std::vector<char> buffer(65536);
  std::string pending;
  int next = 0;
  for (auto _ : state) {
    PrepareBatch(state, out, server, players, next, fd);
    for (ssize_t n; (n = recv(fd, buffer.data(), buffer.size(), 0)) > 0;) {
      pending.append(buffer.data(), static_cast<std::size_t>(n));
      std::size_t start = 0;
      for (std::size_t end; (end = pending.find("\r\n", start)) != std::string::npos; start = end + 2) {
        std::fwrite(pending.data() + start, 1, end - start + 2, stdout);
        std::fflush(stdout);
        std::fwrite("0 1\r\n", 1, 5, stdout);
        std::fflush(stdout);
      }
      pending.erase(0, start);
    }
  }
  out.Drain();
  close(fd);
  ReportLines(state);
}
BENCHMARK(BM_PlainRecvSplitAndLog)->Arg(10)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
