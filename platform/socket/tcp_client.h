#pragma once

// The non-blocking IPv4 socket client of the game window, on Winsock or POSIX sockets
// (calls.h). It reports every failure the way Winsock does: as a Winsock code through
// onError, fired from inside the failing call, after which the call carries on with its failure
// value. A host name is looked up through a HostResolver, and the connect is issued when its
// answer comes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/socket/call_table.h"
#include "platform/socket/host_resolver.h"
#include "platform/socket/calls.h"
#include "platform/socket/winsock_codes.h"

namespace platform {

class TcpClient : public Component {
 public:
  explicit TcpClient(Component* owner);
  ~TcpClient() override;  // closes the socket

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

  // True from the creation of a socket until Close, the look-up of the host name included.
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
  bool Connect();
  void Close();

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

  // The open socket as the system numbers it, socket_calls::kNoSocket while closed.
  socket_calls::Socket Handle() const { return socket_; }

 private:
  void Open();
  void StartConnect();
  void LookUp(const std::string& name);
  void LookedUp(std::optional<std::uint32_t> address);
  void ConnectTo(std::uint32_t address);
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
  HostResolver* resolver_ = nullptr;
  SocketCalls* calls_ = &SystemSocketCalls();
  // Held while the open socket waits for the answer of a look-up. The answer is taken only while
  // the ticket is still held here, so Close or the client's end abandons the look-up, and an
  // answer that comes later touches nothing.
  struct LookUpTicket {};
  std::shared_ptr<LookUpTicket> lookup_;
  // The server address of the open socket, once known.
  std::optional<std::uint32_t> address_;
  // Set only when a connect succeeds at once; a background connect's completion is never
  // noted here, as on Windows.
  bool connected_ = false;
  bool connect_issued_ = false;  // on the open socket
  // The connection has been seen up, so losing it now is a reset rather than "not connected".
  bool established_ = false;
  bool stored_active_ = false;
};

}  // namespace platform
