#pragma once

// The non-blocking socket client of the game window, over IPv4 or IPv6, on Winsock or POSIX
// sockets (calls.h). It reports every failure the way Winsock does: as a Winsock code through
// onError, fired from inside the failing call, after which the call carries on with its failure
// value. A host name is looked up through a HostResolver, and the connect is issued when its
// answer comes; a name with several addresses has them raced (connect_race.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/socket/call_table.h"
#include "platform/socket/connect_race.h"
#include "platform/socket/host_resolver.h"
#include "platform/socket/calls.h"
#include "platform/socket/ip_address.h"
#include "platform/socket/winsock_codes.h"

namespace platform {

class EventLoop;
class Timer;

class TcpClient : public Component {
 public:
  // With `loop`, a server name with several addresses has the next address tried every
  // kNextAddressAfterMs while none has connected, on the loop's timers; without one, the next
  // only once the ones before it have failed.
  explicit TcpClient(Component* owner, EventLoop* loop = nullptr);
  ~TcpClient() override;  // closes the socket

  static constexpr std::uint32_t kNextAddressAfterMs = 250;

  // How host names are looked up. Without a resolver a name gives no address, so a client that
  // only ever connects to dotted addresses needs none.
  void SetResolver(HostResolver* resolver) { resolver_ = resolver; }
  // The system's calls unless set: a recording or a replay of a session puts its own in, before
  // the socket first opens.
  void SetCalls(SocketCalls* calls) { calls_ = calls; }

  std::u16string remoteHost;
  std::u16string remotePort;
  bool nonBlocking = true;

  // Fired synchronously from inside the call that caused them. A handler may Close or Connect
  // this client, and the interrupted call then goes on with the socket as the handler left it;
  // it must not destroy the client. onReceive's buffer lives only for the call.
  std::function<void()> onConnect;
  std::function<void(const char* buf, std::int32_t len)> onReceive;
  std::function<void(std::int32_t socket_error)> onError;

  // True from the creation of a socket until Close, the look-up of the host name and a race of
  // its addresses included.
  bool Active() const;
  // The connection is known to be up: the server's side answered, which a connect still under
  // way (reported as would-block) has not.
  bool ConnectionUp();
  // True opens when closed; false closes.
  void SetActive(bool active);
  // Stored `Active` true opens once the owning window's layout has loaded.
  void SetStoredActive(bool active) { stored_active_ = active; }
  void Loaded() override;

  // Opens when closed and issues a connect; returns the connected flag. With a host name the
  // connect follows the answer of its look-up, which a socket makes once: until the answer, the
  // socket's calls report what a connect under way reports, would-block (10035) for data and
  // 10037 for another Connect. Close abandons a look-up under way.
  //
  // A name with two or more addresses starts a race: the first address's attempt (reported as a
  // connect is: would-block, or its failure when every address failed at once), the next one's
  // after kNextAddressAfterMs or as soon as the one before failed, each on a socket of its own.
  // The data calls and the timer look at how the attempts are doing; until one is up, data
  // calls report would-block and another Connect 10037, as for one connect under way. The first
  // up becomes the socket and the others are released; once every address has failed, data
  // calls report 10057, as after a failed connect. Close releases every socket of the race.
  bool Connect();
  void Close();

  // The server's addresses this socket tries, in order, with their port: one for an address
  // given as such, a name's once its look-up has answered (none: the name has no address).
  // Kept after Close, until the next socket opens.
  const std::vector<Endpoint>& ServerAddresses() const { return server_addresses_; }
  // Where the connection goes, once it is known to be up; asks the system nothing.
  std::optional<Endpoint> ConnectedTo() const;

  // Appends `eol` and hands the whole to one send; returns what send returned (-1 on failure,
  // after onError).
  int Sendln(std::string_view text, std::string_view eol = "\r\n");
  // One receive pump: looks ahead at most 511 bytes at a time and takes up to and including the
  // first `eol`; returns the bytes taken without `eol`. One call moves at most kMaxPumpBytes.
  std::string Receiveln(std::string_view eol = "\r\n");
  static constexpr std::size_t kMaxPumpBytes = 64 * 1024;
  // Pump after pump, each exactly as Receiveln, until one finds the socket without more to give
  // or `budget` bytes have moved; returns the bytes moved.
  std::size_t ReceiveWaitingLines(std::string_view eol, std::size_t budget);

  // The open socket as the system numbers it, socket_calls::kNoSocket while closed and while a
  // race has no winner yet.
  socket_calls::Socket Handle() const { return socket_; }

 private:
  void Open();
  // Opens socket_ for `family` and sets it up; false (after reporting why) when that fails.
  bool OpenSocket(AddressFamily family);
  void StartConnect();
  void LookUp(const std::string& name);
  void LookedUp(const std::vector<IpAddress>& addresses);
  void ConnectTo(const Endpoint& to);
  void StartRace();
  // Takes the race's outcome: the winner becomes the socket. `reporting`: the outcome is the
  // connect's, reported as a connect's code is.
  void FollowRace(ConnectRace::Outcome outcome, bool reporting);
  void OnNextAddressTimer();
  // Whether a data call may go to the socket; reports why not when it may not.
  bool ReadyForData();
  bool AwaitingAddress() const { return lookup_ != nullptr; }
  void Report(int winsock_code);
  void ReportDataCallFailure(const socket_calls::CallError& error);
  void NoteEstablishedIfPeered();

  // What one pump does; the bytes it hands on stay in the socket until TakeDelivered.
  struct PumpResult {
    std::size_t moved;
    bool socketDrained;  // it ended because the socket had no more to give (or failed)
  };
  PumpResult Pump(std::string_view eol, std::string* taken);
  // The next look-ahead window of at most `window_size` bytes; false when the socket has none
  // (after reporting why).
  bool LookAhead(std::string_view eol, std::size_t window_size, std::string_view& window);
  bool LookAheadFromCache(std::string_view eol, std::size_t window_size, std::string_view& window) const;
  void TakeDelivered();

  // Bytes at the head of the socket's queue, seen by one large look: the socket only ever adds
  // behind them, so they stay valid until taken, and the windows of many pumps come from one
  // look. The first delivered_ of them have been handed on and are taken out of the socket in
  // one call, before the next look and at the end of every Receiveln and ReceiveWaitingLines.
  // The buffer is made once, at the first look; a look fills it from the start, and the bytes
  // still in the socket lie from look_start_ to look_end_.
  static constexpr std::size_t kLookAheadCache = 64 * 1024;
  std::unique_ptr<char[]> look_buffer_;
  std::size_t look_start_ = 0;
  std::size_t look_end_ = 0;
  std::size_t delivered_ = 0;

  socket_calls::Socket socket_ = socket_calls::kNoSocket;
  AddressFamily socket_family_ = AddressFamily::kIpv4;
  HostResolver* resolver_ = nullptr;
  SocketCalls* calls_ = &SystemSocketCalls();
  // Held while the open socket waits for the answer of a look-up. The answer is taken only while
  // the ticket is still held here, so Close or the client's end abandons the look-up, and an
  // answer that comes later touches nothing.
  struct LookUpTicket {};
  std::shared_ptr<LookUpTicket> lookup_;
  // Where the open socket's connect goes, once known.
  std::optional<Endpoint> endpoint_;
  std::vector<Endpoint> server_addresses_;
  // The attempts of a name with several addresses, until one is up: its socket is then socket_.
  std::unique_ptr<ConnectRace> race_;
  // Adds the next address's attempt; made with the client when it has a loop, armed only while
  // a race has addresses left.
  Timer* next_address_timer_ = nullptr;
  std::size_t race_started_ = 0;  // attempts the race had started when the timer's period began
  // Set only when a connect succeeds at once; a background connect's completion is never
  // noted here, as on Windows.
  bool connected_ = false;
  bool connect_issued_ = false;  // on the open socket
  // The connection has been seen up, so losing it now is a reset rather than "not connected".
  bool established_ = false;
  bool stored_active_ = false;
};

}  // namespace platform
