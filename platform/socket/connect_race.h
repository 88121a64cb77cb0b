#pragma once

// One connect to a server that has several addresses, raced as RFC 8305 (Happy Eyeballs) has
// it: the addresses are tried in the order given, each on a socket of its own. An attempt that
// fails moves on to the next address at once; one that is still under way is joined by the
// next address's when the owner says so (the socket client does every 250 ms). The first
// attempt up wins and its socket is the connection; every other socket is released. Nothing
// here waits or reads a clock: the owner decides when to look (Check) and when to add an
// attempt (StartNext), so that a race goes the same way again on recorded answers.
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/socket/call_table.h"
#include "platform/socket/ip_address.h"

namespace platform {

class ConnectRace {
 public:
  using Socket = socket_calls::Socket;
  enum class Outcome { kUnderWay, kWon, kLost };

  // `endpoints` in the order to try them, one at least. Each attempt's socket is set to
  // non-blocking when `non_blocking`; a blocking one waits in its connect, so such a race tries
  // the addresses one after the other.
  ConnectRace(SocketCalls& calls, std::vector<Endpoint> endpoints, bool non_blocking);
  ~ConnectRace();  // releases every socket it still holds
  ConnectRace(const ConnectRace&) = delete;
  ConnectRace& operator=(const ConnectRace&) = delete;

  // Starts the next address's attempt, and while one fails at once the one after it. `opened`
  // is a socket already open and set up for the next address's family, which that attempt
  // takes instead of opening one; the race releases it if it goes unused.
  Outcome StartNext(Socket opened = socket_calls::kNoSocket);
  // Asks each attempt under way how it is doing, the earliest first: the first one up wins.
  // Each that failed is released and the next address started in its place at once.
  Outcome Check();

  Outcome Current() const;
  bool AddressesLeft() const { return next_ < endpoints_.size(); }
  // How many addresses have had an attempt so far.
  std::size_t Started() const { return next_; }

  struct Winner {
    Socket socket = socket_calls::kNoSocket;
    Endpoint endpoint;
    bool connectedAtOnce = false;  // its connect succeeded in the call itself
  };
  // Once won: the winner, whose socket the race holds no more.
  Winner TakeWinner();
  // Once lost: the Winsock code of the last failure.
  int LastFailure() const { return last_failure_; }

 private:
  struct Attempt {
    Socket socket;
    Endpoint endpoint;
  };
  // A socket of `family` set up as the client's are; kNoSocket with `error` set when that fails.
  Socket Open(AddressFamily family, SocketCalls::CallError& error);
  void Win(Socket socket, const Endpoint& endpoint, bool at_once);

  SocketCalls& calls_;
  std::vector<Endpoint> endpoints_;
  bool non_blocking_;
  std::size_t next_ = 0;
  std::vector<Attempt> under_way_;  // in the order they started
  std::optional<Winner> winner_;
  int last_failure_ = 0;
};

}  // namespace platform
