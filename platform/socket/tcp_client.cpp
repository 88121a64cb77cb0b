#include "platform/socket/tcp_client.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "text/codepage.h"
#include "platform/core/timer.h"
#include "platform/socket/address.h"

// What the game relies on, and how the socket calls are made to give it on POSIX sockets as
// Winsock gives it (calls.h keeps the system's calls; what is said of Linux here is
// harmless on Windows, where those cases do not arise):
//
// - Every failing call fires onError with a Winsock code and then returns its failure value.
//   onError may close the client; each step after a callback looks at the descriptor afresh,
//   so a closed client answers 10038 and never touches a descriptor number the system may
//   already have handed to someone else.
// - A receive pump looks ahead at most 511 bytes at a time and takes up to and including the
//   first line end inside one look-ahead window, so a line end split between two windows is
//   not seen. One call moves at most kMaxPumpBytes, so a server that streams without line ends
//   cannot hold the user-interface thread.
// - Linux and Winsock name a dead connection differently. Once a background connect has failed,
//   Linux gives its error (ECONNREFUSED, or ENOTCONN on some stacks) to the next data call only
//   and then answers peeks with a bare end of stream and sends with EPIPE; after a reset it may
//   do the same. Winsock says "not connected" (10057) on a socket whose connect failed and
//   "reset" (10054) on one whose connection went down, and never a graceful end for either.
//   So a data call that finds no connection reports 10054 if the connection has been seen up
//   (data moved, or the socket had a peer address) and 10057 if not. A connection reset before
//   the client has seen it up therefore reports 10057; the game treats both codes alike.
// - A look-ahead that finds the server's orderly end (0 bytes, on both systems) reports 10054:
//   a half-closed connection can never deliver another line, so it counts as lost.
// - While a background connect is pending, Linux answers a peek with EAGAIN, so the pump
//   reports 10035 and the attempt goes on.
// - Linux answers a repeated connect with success once the first completed in the background;
//   Winsock answers 10056, and the connected flag stays clear.
// - A host name is looked up before the connect, and the look-up may take many seconds, so it
//   never runs on the loop's thread: the socket is open meanwhile, with no connect issued. Its
//   calls then answer as they do while a connect is pending, without asking the system, which
//   on Linux would say "not connected" of a socket that has not connected yet, and the game
//   would take that for a lost connection.
// - The socket opens before the host's address is known, for IPv4, as it always has, so that a
//   session that reaches one IPv4 address makes the same calls in the same order as before
//   IPv6: a recording of such a session replays. An IPv6 address, or several addresses, then
//   take sockets of their own.

namespace platform {
namespace {

constexpr std::size_t kLookAhead = 511;

// Offset of the first `eol` in `window`, looking no further than its first zero byte.
std::size_t FindLineEnd(std::string_view window, std::string_view eol) {
  if (eol.empty()) return std::string_view::npos;
  return window.substr(0, window.find('\0')).find(eol);
}

}  // namespace

TcpClient::TcpClient(Component* owner, EventLoop* loop) : Component(owner) {
  if (loop == nullptr) return;
  // Disabled before anything else is set, so that making it reads no clock and arms nothing.
  Timer& timer = Create<Timer>(*loop);
  timer.SetEnabled(false);
  timer.SetInterval(kNextAddressAfterMs);
  timer.SetOnTimer([this] { OnNextAddressTimer(); });
  next_address_timer_ = &timer;
}

TcpClient::~TcpClient() { Close(); }

bool TcpClient::Active() const { return socket_ != socket_calls::kNoSocket || race_ != nullptr; }

bool TcpClient::ConnectionUp() {
  NoteEstablishedIfPeered();
  return socket_ != socket_calls::kNoSocket && established_;
}

std::optional<Endpoint> TcpClient::ConnectedTo() const {
  if (socket_ == socket_calls::kNoSocket || !established_) return std::nullopt;
  return endpoint_;
}

void TcpClient::SetActive(bool active) {
  if (active == Active()) return;
  if (active) {
    Open();
  } else {
    Close();
  }
}

void TcpClient::Loaded() {
  Component::Loaded();
  if (stored_active_) Open();
}

bool TcpClient::Connect() {
  Open();
  return connected_;
}

void TcpClient::Open() {
  if (!Active()) {
    connect_issued_ = false;
    established_ = false;
    endpoint_.reset();
    server_addresses_.clear();
    // An address given as such is known before the socket opens, and picks its family; a name
    // gets an IPv4 socket, which its look-up's answer keeps or replaces.
    const std::optional<IpAddress> literal = LiteralAddress(text::ToCodePage(remoteHost));
    if (literal) {
      endpoint_ = Endpoint{*literal, PortNumber(text::ToCodePage(remotePort))};
      server_addresses_ = {*endpoint_};
    }
    if (!OpenSocket(literal ? literal->Family() : AddressFamily::kIpv4)) return;
  }
  if (Active() && !connected_) StartConnect();
}

bool TcpClient::OpenSocket(AddressFamily family) {
  socket_calls::CallError error;
  const socket_calls::Socket opened = calls_->OpenStream(family, error);
  if (opened == socket_calls::kNoSocket) {
    Report(error.code);
    return false;
  }
  socket_ = opened;
  socket_family_ = family;
  if (nonBlocking && !calls_->SetNonBlocking(socket_, error)) {
    Report(error.code);
    if (socket_ != opened) return false;
  }
  // Lines are small and each goes out in one send; waiting to merge them only adds latency.
  // Without it the client still works, so a refusal is not worth an event.
  calls_->SetNoDelay(socket_);
  return true;
}

void TcpClient::StartConnect() {
  // The look-up is the first part of the connect, and a race is a connect under way: another
  // connect meets either as it would meet a connect under way, and starts nothing.
  if (AwaitingAddress() || race_ != nullptr) {
    Report(wsa::kAlready);
    return;
  }
  // A second connect on the open socket takes the address found for it. Winsock answers such a
  // connect from the socket's own state (10037 while the first is pending, 10056 once it is
  // done) whatever address it is given, and the game ignores both codes, so looking the name up
  // again would only cost a look-up at every retry, every 3 s for the rest of the process once a
  // connection has been lost. A new socket looks the name up afresh.
  if (!endpoint_) {
    LookUp(text::ToCodePage(remoteHost));
    return;
  }
  ConnectTo(*endpoint_);
}

void TcpClient::LookUp(const std::string& name) {
  if (resolver_ == nullptr) {
    LookedUp({});
    return;
  }
  lookup_ = std::make_shared<LookUpTicket>();
  // The answer runs on the loop's thread, where the client lives and dies. Only the client holds
  // the ticket, so a ticket still alive means that the client is still here and still waits for
  // this very answer.
  resolver_->LookUp(name, [this, ticket = std::weak_ptr(lookup_)](std::vector<IpAddress> addresses) {
    if (!ticket.expired()) LookedUp(addresses);
  });
}

void TcpClient::LookedUp(const std::vector<IpAddress>& addresses) {
  lookup_.reset();
  const std::uint16_t port = PortNumber(text::ToCodePage(remotePort));
  for (const IpAddress& address : addresses) server_addresses_.push_back({address, port});
  if (server_addresses_.size() >= 2) {
    StartRace();
    return;
  }
  // A name without an address is a failed attempt, as a connect to kNoAddress shows it.
  endpoint_ = addresses.empty() ? Endpoint{IpAddress::V4(kNoAddress), port} : server_addresses_.front();
  ConnectTo(*endpoint_);
}

void TcpClient::ConnectTo(const Endpoint& to) {
  // The socket opened for IPv4 before the name's answer made way for one of the answer's family.
  if (to.address.Family() != socket_family_) {
    calls_->Release(std::exchange(socket_, socket_calls::kNoSocket));
    if (!OpenSocket(to.address.Family())) {
      // The system has no socket of that family (IPv6 switched off, say): the attempt failed as a
      // connect that failed does, so that the retries go on; the open's own code says why.
      if (!Active()) Report(wsa::kNotConnected);
      return;
    }
  }
  const bool again = connect_issued_;
  connect_issued_ = true;
  socket_calls::CallError error;
  if (calls_->Connect(socket_, to, error)) {
    established_ = true;
    if (again) {
      Report(wsa::kIsConnected);
      return;
    }
    connected_ = true;
    if (onConnect) onConnect();
    return;
  }
  if (error.code == wsa::kIsConnected) established_ = true;
  Report(error.code);
}

void TcpClient::StartRace() {
  connect_issued_ = true;
  // The socket opened before the answer serves the first address when it is of its family.
  socket_calls::Socket opened = std::exchange(socket_, socket_calls::kNoSocket);
  if (server_addresses_.front().address.Family() != socket_family_) {
    calls_->Release(opened);
    opened = socket_calls::kNoSocket;
  }
  race_ = std::make_unique<ConnectRace>(*calls_, server_addresses_, nonBlocking);
  race_started_ = 0;
  FollowRace(race_->StartNext(opened), /*reporting=*/true);
}

void TcpClient::FollowRace(ConnectRace::Outcome outcome, bool reporting) {
  switch (outcome) {
    case ConnectRace::Outcome::kUnderWay: {
      // The timer's period starts afresh with each attempt, so the next comes that long after it.
      if (next_address_timer_ != nullptr && race_->Started() != race_started_) {
        next_address_timer_->SetEnabled(false);
        next_address_timer_->SetEnabled(race_->AddressesLeft());
      }
      race_started_ = race_->Started();
      if (reporting) Report(wsa::kWouldBlock);
      return;
    }
    case ConnectRace::Outcome::kWon: {
      const ConnectRace::Winner winner = race_->TakeWinner();
      race_.reset();
      if (next_address_timer_ != nullptr) next_address_timer_->SetEnabled(false);
      socket_ = winner.socket;
      socket_family_ = winner.endpoint.address.Family();
      endpoint_ = winner.endpoint;
      established_ = true;
      if (winner.connectedAtOnce) {
        connected_ = true;
        if (onConnect) onConnect();
      }
      return;
    }
    case ConnectRace::Outcome::kLost:
      if (next_address_timer_ != nullptr) next_address_timer_->SetEnabled(false);
      if (reporting) Report(race_->LastFailure());
      return;
  }
}

void TcpClient::OnNextAddressTimer() {
  if (race_ == nullptr) return;
  // One attempt more a tick: none when the look already started one in place of a failed one.
  const std::size_t started = race_->Started();
  ConnectRace::Outcome outcome = race_->Check();
  if (outcome == ConnectRace::Outcome::kUnderWay && race_->Started() == started && race_->AddressesLeft()) {
    outcome = race_->StartNext();
  }
  FollowRace(outcome, /*reporting=*/false);
}

void TcpClient::Close() {
  look_start_ = look_end_ = delivered_ = 0;
  lookup_.reset();
  race_.reset();
  race_started_ = 0;
  if (next_address_timer_ != nullptr) next_address_timer_->SetEnabled(false);
  if (connected_) {
    calls_->ShutdownBoth(socket_);
    connected_ = false;
  }
  if (socket_ != socket_calls::kNoSocket) {
    const socket_calls::Socket closing = socket_;
    socket_ = socket_calls::kNoSocket;
    calls_->Release(closing);
  }
}

bool TcpClient::ReadyForData() {
  // A race is looked at first: its winner, if one is up now, takes this call.
  if (race_ != nullptr && race_->Current() != ConnectRace::Outcome::kLost) {
    FollowRace(race_->Check(), /*reporting=*/false);
  }
  if (!Active()) {
    Report(wsa::kNotSocket);
    return false;
  }
  if (AwaitingAddress()) {
    Report(wsa::kWouldBlock);
    return false;
  }
  if (race_ != nullptr) {
    Report(race_->Current() == ConnectRace::Outcome::kLost ? wsa::kNotConnected : wsa::kWouldBlock);
    return false;
  }
  return true;
}

int TcpClient::Sendln(std::string_view text, std::string_view eol) {
  std::string line;
  line.reserve(text.size() + eol.size());
  line.append(text).append(eol);
  if (!ReadyForData()) return -1;
  // Winsock's send takes an int length; the rest of a longer line is dropped like any
  // unaccepted rest.
  const std::size_t size = std::min<std::size_t>(line.size(), INT_MAX);
  socket_calls::CallError error;
  const std::ptrdiff_t sent = calls_->Send(socket_, line.data(), size, error);
  if (sent < 0) {
    ReportDataCallFailure(error);
    return -1;
  }
  NoteEstablishedIfPeered();
  return static_cast<int>(sent);
}

std::string TcpClient::Receiveln(std::string_view eol) {
  std::string taken;
  Pump(eol, &taken);
  TakeDelivered();
  return taken;
}

std::size_t TcpClient::ReceiveWaitingLines(std::string_view eol, std::size_t budget) {
  std::size_t total = 0;
  while (total < budget) {
    const PumpResult pump = Pump(eol, nullptr);
    total += pump.moved;
    if (pump.socketDrained) break;
  }
  TakeDelivered();
  return total;
}

bool TcpClient::LookAheadFromCache(std::string_view eol, std::size_t window_size, std::string_view& window) const {
  const std::string_view known(look_buffer_.get() + look_start_ + delivered_, look_end_ - look_start_ - delivered_);
  if (known.size() >= window_size) {
    window = known.substr(0, window_size);
    return true;
  }
  // Fewer bytes known than a look-ahead would see: only a line end among them decides the pump
  // as the look-ahead would.
  if (FindLineEnd(known, eol) == std::string_view::npos) return false;
  window = known;
  return true;
}

bool TcpClient::LookAhead(std::string_view eol, std::size_t window_size, std::string_view& window) {
  if (LookAheadFromCache(eol, window_size, window)) return true;
  TakeDelivered();
  if (!ReadyForData()) return false;
  // Left unset: the socket writes what it has, and a page of the buffer becomes resident only then.
  if (!look_buffer_) look_buffer_ = std::make_unique_for_overwrite<char[]>(kLookAheadCache);
  socket_calls::CallError error;
  const std::ptrdiff_t looked = calls_->Receive(socket_, look_buffer_.get(), kLookAheadCache, true, error);
  look_start_ = 0;
  look_end_ = looked > 0 ? static_cast<std::size_t>(looked) : 0;
  if (looked < 0) {
    if (error.code == wsa::kWouldBlock) NoteEstablishedIfPeered();
    ReportDataCallFailure(error);
    return false;
  }
  if (looked == 0) {
    // An orderly end by the server (its FIN, once every byte before it has been taken) means
    // nothing more can ever arrive on this connection: it is lost as surely as after a reset,
    // and reported so, or the client would wait on it for good. A graceful end keeps the
    // peer's address; a connection that failed or was torn down has none, and Winsock would
    // not call that an end of stream.
    if (calls_->HasPeer(socket_)) {
      established_ = true;
      Report(wsa::kConnReset);
    } else {
      ReportDataCallFailure({wsa::kNotConnected, true});
    }
    return false;
  }
  established_ = true;
  window = std::string_view(look_buffer_.get(), std::min(look_end_, window_size));
  return true;
}

TcpClient::PumpResult TcpClient::Pump(std::string_view eol, std::string* taken) {
  char buffer[kLookAhead + 1];
  std::size_t moved = 0;
  while (moved < kMaxPumpBytes) {
    std::string_view window;
    if (!LookAhead(eol, std::min(kLookAhead, kMaxPumpBytes - moved), window)) return {moved, true};
    const std::size_t line_end = FindLineEnd(window, eol);
    const bool ends_line = line_end != std::string_view::npos;
    const std::size_t count = ends_line ? line_end + eol.size() : window.size();
    moved += count;
    // The bytes are handed on now and taken out of the socket together later (TakeDelivered).
    std::memcpy(buffer, window.data(), count);
    buffer[count] = '\0';
    delivered_ += count;
    if (taken != nullptr) taken->append(buffer, count);
    if (onReceive) onReceive(buffer, static_cast<std::int32_t>(count));
    if (ends_line) {
      if (taken != nullptr && taken->ends_with(eol)) taken->resize(taken->size() - eol.size());
      break;
    }
  }
  return {moved, false};
}

void TcpClient::TakeDelivered() {
  const std::size_t count = delivered_;
  delivered_ = 0;
  if (count == 0) return;
  // The socket holds these bytes (a look-ahead saw them), so one call takes them all; they
  // land on the copy they came from.
  socket_calls::CallError error;
  const std::ptrdiff_t received = socket_ != socket_calls::kNoSocket
                                      ? calls_->Receive(socket_, look_buffer_.get() + look_start_, count, false, error)
                                      : 0;
  look_start_ += count;
  if (received < 0) {
    look_start_ = look_end_ = 0;
    ReportDataCallFailure(error);
  }
}

void TcpClient::Report(int winsock_code) {
  if (onError) onError(winsock_code);
}

void TcpClient::ReportDataCallFailure(const socket_calls::CallError& error) {
  if (error.noConnection) {
    Report(established_ ? wsa::kConnReset : wsa::kNotConnected);
  } else {
    Report(error.code);
  }
}

void TcpClient::NoteEstablishedIfPeered() {
  if (!established_ && socket_ != socket_calls::kNoSocket) established_ = calls_->HasPeer(socket_);
}

}  // namespace platform
