/*
 * Drives connects to a list of endpoints until one is up or none is left. StartNext opens and
 * connects, Check polls the attempts under way and replaces failed ones through StartNext, and
 * both hand a connected socket to Win, which releases the others. No outcome is stored: Current
 * works it out from winner_, under_way_ and next_, which only grows, so no entry is tried twice.
 */
#include "platform/socket/connect_race.h"

#include <utility>

#include "platform/socket/winsock_codes.h"

namespace platform {

ConnectRace::ConnectRace(SocketCalls& calls, std::vector<Endpoint> endpoints, bool non_blocking)
    : calls_(calls), endpoints_(std::move(endpoints)), non_blocking_(non_blocking) {}

ConnectRace::~ConnectRace() {
  for (const Attempt& attempt : under_way_) calls_.Release(attempt.socket);
  if (winner_ && winner_->socket != socket_calls::kNoSocket) calls_.Release(winner_->socket);
}

ConnectRace::Socket ConnectRace::Open(AddressFamily family, SocketCalls::CallError& error) {
  const Socket socket = calls_.OpenStream(family, error);
  if (socket == socket_calls::kNoSocket) return socket;
  // A socket that would block in its connect would hold the loop's thread for as long as the
  // address takes to answer: such an attempt fails instead.
  if (non_blocking_ && !calls_.SetNonBlocking(socket, error)) {
    calls_.Release(socket);
    return socket_calls::kNoSocket;
  }
  calls_.SetNoDelay(socket);
  return socket;
}

ConnectRace::Outcome ConnectRace::StartNext(Socket opened) {
  while (!winner_ && AddressesLeft()) {
    const Endpoint& to = endpoints_[next_++];
    SocketCalls::CallError error;
    // Only the first pass can use the socket handed in; the exchange empties `opened`, so later
    // passes open their own.
    Socket socket = std::exchange(opened, socket_calls::kNoSocket);
    if (socket == socket_calls::kNoSocket) socket = Open(to.address.Family(), error);
    if (socket == socket_calls::kNoSocket) {
      last_failure_ = error.code;
      continue;
    }
    if (calls_.Connect(socket, to, error)) {
      Win(socket, to, /*at_once=*/true);
      break;
    }
    if (error.code == wsa::kWouldBlock) {
      under_way_.push_back({socket, to});
      break;
    }
    calls_.Release(socket);
    last_failure_ = error.code;
  }
  // Still set only when the loop never ran: the race was already won or had no address left.
  if (opened != socket_calls::kNoSocket) calls_.Release(opened);
  return Current();
}

ConnectRace::Outcome ConnectRace::Check() {
  std::size_t failed = 0;
  for (std::size_t i = 0; !winner_ && i < under_way_.size();) {
    // A copy, since the erase below moves other attempts into this place; for the same reason i
    // stays put after a failure.
    const Attempt attempt = under_way_[i];
    SocketCalls::CallError error;
    switch (calls_.CheckConnect(attempt.socket, error)) {
      case SocketCalls::ConnectProgress::kPending: ++i; break;
      case SocketCalls::ConnectProgress::kUp:
        under_way_.erase(under_way_.begin() + static_cast<std::ptrdiff_t>(i));
        Win(attempt.socket, attempt.endpoint, /*at_once=*/false);
        break;
      case SocketCalls::ConnectProgress::kFailed:
        under_way_.erase(under_way_.begin() + static_cast<std::ptrdiff_t>(i));
        calls_.Release(attempt.socket);
        last_failure_ = error.code;
        ++failed;
        break;
    }
  }
  // With two failures and one address left, the first StartNext takes that address and the loop
  // ends.
  for (; failed > 0 && !winner_ && AddressesLeft(); --failed) StartNext();
  return Current();
}

ConnectRace::Outcome ConnectRace::Current() const {
  if (winner_) return Outcome::kWon;
  return under_way_.empty() && !AddressesLeft() ? Outcome::kLost : Outcome::kUnderWay;
}

void ConnectRace::Win(Socket socket, const Endpoint& endpoint, bool at_once) {
  // The winning attempt must be out of under_way_ by now, or the loop below would release its
  // socket too.
  winner_ = Winner{socket, endpoint, at_once};
  for (const Attempt& attempt : under_way_) calls_.Release(attempt.socket);
  under_way_.clear();
}

ConnectRace::Winner ConnectRace::TakeWinner() {
  Winner winner = winner_.value_or(Winner{});
  // winner_ itself stays set, so Current goes on saying kWon while the destructor finds no socket
  // to release.
  if (winner_) winner_->socket = socket_calls::kNoSocket;
  return winner;
}

}  // namespace platform
