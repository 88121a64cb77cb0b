#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/game_client.h"
#include "platform/core/clock.h"
#include "platform/core/event_loop.h"
#include "platform/headless/window_system.h"
#include "tests/support/loopback_server.h"

// The whole client without a display, on a virtual clock, connected to a scripted loopback
// server. Log lines are captured instead of printed.
class HeadlessClient {
 public:
  HeadlessClient();
  // With settings of the test's own (the server's address, the resolver, the socket calls, the time of day, the key
  // settings, the rules, the picture files); what they leave out is the scripted server's address. The server listens
  // on 127.0.0.1, or on ::1 alone for kIpv6.
  explicit HeadlessClient(const app::ClientSettings& settings,
                          platform::AddressFamily server_family = platform::AddressFamily::kIpv4);
  ~HeadlessClient();

  // Shows the game window and gives it the focus, as a desktop would at start-up.
  void Activate();
  // Advances the virtual clock, running everything that falls due on the way.
  void RunForMs(std::int64_t ms);
  // Accepts the client's connection on the scripted server.
  bool AcceptConnection() { return server.Accept(); }

  app::GameWindow& Window() { return client->window; }
  client::ClientState& State() { return client->state; }
  // Runs dispatch ticks until `predicate` holds or `max_ms` of virtual time went by; real
  // bytes travel over loopback meanwhile, so each step also waits briefly on the socket.
  template <typename Predicate>
  bool RunUntil(Predicate predicate, std::int64_t max_ms = 5000) {
    for (std::int64_t waited = 0; waited <= max_ms; waited += 17) {
      if (predicate()) return true;
      WaitForClientSocket(5);
      RunForMs(17);
    }
    return predicate();
  }
  void WaitForClientSocket(int timeout_ms);

  LoopbackServer server;
  platform::VirtualClock clock;
  platform::EventLoop loop{clock};
  platform::HeadlessWindowSystem windowSystem{loop, &clock};
  // Every logged line but where a connection went ("Connected to 127.0.0.1:PORT"), which the
  // console says when the first pump finds the connection up, at a moment loopback decides:
  // those are in `connectedLog`, so that tests of what the client logged of the server's lines
  // compare whole logs.
  std::vector<std::string> log;
  std::vector<std::string> connectedLog;
  std::vector<std::string> errors;
  std::unique_ptr<app::GameClient> client;
};
