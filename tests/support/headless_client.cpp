/*
 * Assembles a client from a scripted server, a virtual clock, an event loop and a headless window
 * system, and captures what it logs and reports. Time moves only when a test advances it, while
 * bytes travel over real loopback sockets.
 */
#include "tests/support/headless_client.h"

HeadlessClient::HeadlessClient() : HeadlessClient(app::ClientSettings{}) {}

HeadlessClient::HeadlessClient(const app::ClientSettings& settings, platform::AddressFamily server_family)
    : server(0, 8, server_family) {
  clock.Set(1'000'000'000);  // any start; timers only care about differences
  loop.SetWindowSystem(&windowSystem);
  loop.SetErrorReporter([this](const std::string& error) { errors.push_back(error); });
  // Built last because it needs the server's port and a loop that already has its window system
  // and error reporter.
  client = std::make_unique<app::GameClient>(
      loop, app::ClientSettings{.host = settings.host.value_or(u"127.0.0.1"),
                                .port = settings.port.value_or(server.PortText()),
                                .resolver = settings.resolver,
                                .socketCalls = settings.socketCalls,
                                .wallClock = settings.wallClock,
                                .logSink =
                                    [this](std::string_view line) {
                                      (line.starts_with("Connected to ") ? connectedLog : log).emplace_back(line);
                                    },
                                .logToStandardOutput = false,
                                .rules = settings.rules,
                                .keySettings = settings.keySettings,
                                .pictureFiles = settings.pictureFiles});
}

// The client goes first, while everything it refers to still exists.
HeadlessClient::~HeadlessClient() { client.reset(); }

void HeadlessClient::Activate() {
  Window().Show();
  Window().Activate();
}

// The clock counts microseconds, so 17 ms advances it by 17000.
void HeadlessClient::RunForMs(std::int64_t ms) { loop.RunUntil(clock, clock.Now() + ms * 1000); }

void HeadlessClient::WaitForClientSocket(int timeout_ms) {
  // Without a socket this returns at once. A timeout is not reported, since callers check their
  // own condition afterwards.
  const platform::socket_calls::Socket socket = Window().socket->Handle();
  if (socket != platform::socket_calls::kNoSocket) WaitReadable(socket, timeout_ms);
}
