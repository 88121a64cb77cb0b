// A ping's round trip on loopback through the development server, sent and pumped the way the
// client does it (one Sendln, then Receiveln with the receive handler appending to a UTF-16
// buffer), beside a plain blocking socket echoing the same bytes, measured in the same run; and
// what one idle receive pump costs, on the bare socket client and through the whole client.
// At the end the run prints the ratio of the two round trips.
//
// The client's socket never blocks, so before each pump we wait with poll() until the answer is
// readable: the round trip measured is the wire's and the server's, not a 60 Hz dispatch tick's.

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <thread>

#include "app/game_client.h"
#include "net/connection.h"
#include "net/latency_probe.h"
#include "net/line_transport.h"
#include "text/codepage.h"
#include "platform/core/event_loop.h"
#include "platform/headless/window_system.h"
#include "platform/socket/tcp_client.h"
#include "protocol/message_formats.h"
#include "server/relay_server.h"

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "ping_bench: %s: %s\n", what, std::strerror(errno));
  std::exit(1);
}

bool WaitReadable(int fd) {
  pollfd p{fd, POLLIN, 0};
  int r;
  do {
    r = poll(&p, 1, 5000);
  } while (r < 0 && errno == EINTR);
  return r > 0;
}

std::u16string PortText(std::uint16_t port) {
  const std::string digits = std::to_string(port);
  return {digits.begin(), digits.end()};
}

// The development server in this process, on a free port, with its event loop on a thread of
// its own.
class DevServer {
 public:
  DevServer() : relay_(io_, Config()), port_(relay_.LocalEndpoint().port()), thread_([this] { io_.run(); }) {}
  ~DevServer() {
    asio::post(io_, [this] { relay_.Stop(); });
    thread_.join();
  }
  std::uint16_t Port() const { return port_; }

 private:
  static server::RelayConfig Config() {
    server::RelayConfig config;
    config.endpoint = asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0);
    return config;
  }

  asio::io_context io_{1};
  server::RelayServer relay_;
  std::uint16_t port_;
  std::thread thread_;
};

// The game's socket client, set up as the game window's layout sets it, with a receive handler
// that does what net::OnSocketReceive does.
class ClientSocket {
 public:
  // `greeted`: the server opens with a line of its own (the dev server's login request).
  ClientSocket(std::uint16_t port, bool greeted) : socket(nullptr) {
    socket.remoteHost = u"127.0.0.1";
    socket.remotePort = PortText(port);
    socket.onError = [this](std::int32_t code) {
      if (code != platform::wsa::kWouldBlock) lastFailure = code;
    };
    socket.onReceive = [this](const char* buf, std::int32_t len) {
      const auto count = static_cast<std::size_t>(len);
      const void* nul = std::memchr(buf, 0, count);
      const std::size_t taken = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - buf) : count;
      receiveBuffer += text::FromCodePage(std::string_view(buf, taken));
    };
    socket.Connect();
    if (greeted) ReceiveLine();
  }

  // Pumps, waiting for the socket between pumps, until a whole line is in the buffer.
  void ReceiveLine() {
    while (!receiveBuffer.ends_with(u"\r\n")) {
      if (!WaitReadable(socket.Handle())) Fail("no answer from the server");
      socket.Receiveln("\r\n");
      if (lastFailure != 0) Fail("socket failure");
    }
  }

  platform::TcpClient socket;
  std::u16string receiveBuffer;
  std::int32_t lastFailure = 0;
};

void PingRoundTrips(benchmark::State& state, ClientSocket& client) {
  for (auto _ : state) {
    client.receiveBuffer.clear();
    client.socket.Sendln(text::ToCodePage(protocol::FormatPing(net::EpochMillis())), "\r\n");
    client.ReceiveLine();
  }
}

void BM_PingThroughDevServer(benchmark::State& state) {
  DevServer server;
  ClientSocket client(server.Port(), true);
  PingRoundTrips(state, client);
  if (!client.receiveBuffer.starts_with(u"{\"Type\":\"Pong\"")) state.SkipWithError("the answer was no Pong");
}
BENCHMARK(BM_PingThroughDevServer)->UseRealTime();

// A thread that sends back whatever it reads, on a blocking socket.
class EchoServer {
 public:
  EchoServer() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 1) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      Fail("echo server");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~EchoServer() {
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    close(listener_);
  }
  std::uint16_t Port() const { return port_; }

 private:
  void Serve() {
    const int peer = accept(listener_, nullptr, nullptr);
    if (peer < 0) return;
    const int on = 1;
    setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    char buffer[4096];
    for (;;) {
      const ssize_t n = recv(peer, buffer, sizeof buffer, 0);
      if (n <= 0 || send(peer, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) break;
    }
    close(peer);
  }

  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

// A blocking socket with TCP_NODELAY that sends each line in one call and reads to the CR LF.
void PlainRoundTrips(benchmark::State& state, std::uint16_t port, bool greeted) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Fail("plain client");
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  const std::string line = text::ToCodePage(protocol::FormatPing(net::EpochMillis())) + "\r\n";
  std::string answer;
  char buffer[4096];
  auto read_line = [&] {
    answer.clear();
    while (!answer.ends_with("\r\n")) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) Fail("plain receive");
      answer.append(buffer, static_cast<std::size_t>(n));
    }
  };
  if (greeted) read_line();
  for (auto _ : state) {
    if (send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) Fail("plain send");
    read_line();
  }
  close(fd);
}

void BM_PingPlainEcho(benchmark::State& state) {
  EchoServer server;
  PlainRoundTrips(state, server.Port(), false);
}
BENCHMARK(BM_PingPlainEcho)->UseRealTime();

// The two halves apart: where the difference between the two round trips comes from.
void BM_PingClientPumpToPlainEcho(benchmark::State& state) {
  EchoServer server;
  ClientSocket client(server.Port(), false);
  PingRoundTrips(state, client);
}
BENCHMARK(BM_PingClientPumpToPlainEcho)->UseRealTime();

void BM_PingPlainClientToDevServer(benchmark::State& state) {
  DevServer server;
  PlainRoundTrips(state, server.Port(), true);
}
BENCHMARK(BM_PingPlainClientToDevServer)->UseRealTime();

// One pump on a connected socket with nothing to read: a look-ahead that would block, and the
// error event that reports it.
void BM_IdlePumpSocket(benchmark::State& state) {
  DevServer server;
  ClientSocket client(server.Port(), true);
  for (auto _ : state) client.socket.Receiveln("\r\n");
  if (client.lastFailure != 0) state.SkipWithError("the idle pump failed");
}
BENCHMARK(BM_IdlePumpSocket);

// The same through the whole client, as the end of every idle dispatch tick runs it: the
// would-block code sets "Client Connected!" again and refreshes the (unchanged) title.
void BM_IdlePumpWholeClient(benchmark::State& state) {
  DevServer server;
  platform::VirtualClock clock;
  platform::EventLoop loop(clock);
  platform::HeadlessWindowSystem window_system(loop, &clock);
  loop.SetWindowSystem(&window_system);
  app::GameClient client(
      loop, app::ClientSettings{.host = u"127.0.0.1", .port = PortText(server.Port()), .logToStandardOutput = false});
  client::ClientState& client_state = client.state;
  while (!client_state.connection.receiveBuffer.ends_with(u"\r\n")) {  // the login request
    if (!WaitReadable(client.window.socket->Handle())) Fail("no login request");
    net::PumpReceive(client.window.Link());
  }
  for (auto _ : state) net::PumpReceive(client.window.Link());
  if (client_state.statusText != net::kConnectedStatus) state.SkipWithError("the connection was lost");
}
BENCHMARK(BM_IdlePumpWholeClient);

// Prints as usual and keeps each benchmark's time per iteration (the median when repeated) for
// the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        per_iteration_ns_[name] = run.GetAdjustedRealTime();
        from_median_.insert(name);
      } else if (run.run_type == Run::RT_Iteration && !from_median_.contains(name)) {
        per_iteration_ns_[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto dev = per_iteration_ns_.find("BM_PingThroughDevServer");
    const auto plain = per_iteration_ns_.find("BM_PingPlainEcho");
    if (dev != per_iteration_ns_.end() && plain != per_iteration_ns_.end() && plain->second > 0) {
      std::printf("ping round trip: dev server and client pump %.1f us, plain echo %.1f us, ratio %.2f\n",
                  dev->second / 1000, plain->second / 1000, dev->second / plain->second);
    }
  }

 private:
  std::map<std::string, double> per_iteration_ns_;
  std::set<std::string> from_median_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
