#pragma once

// The non-blocking IPv4 socket client of the game window, on POSIX sockets. It reports every
// failure the way the Winsock client the game was written against did: as a Winsock code through
// OnError, fired from inside the failing call, after which the call carries on with its failure
// value.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "component.h"

namespace platform {

// Winsock error codes, the numbers the client's connection handling is written in.
namespace wsa {
inline constexpr int kWouldBlock = 10035;    // WSAEWOULDBLOCK
inline constexpr int kAlready = 10037;       // WSAEALREADY
inline constexpr int kNotSocket = 10038;     // WSAENOTSOCK
inline constexpr int kConnAborted = 10053;   // WSAECONNABORTED
inline constexpr int kConnReset = 10054;     // WSAECONNRESET
inline constexpr int kIsConnected = 10056;   // WSAEISCONN
inline constexpr int kNotConnected = 10057;  // WSAENOTCONN
// A failure Winsock has no closer name for.
inline constexpr int kSysCallFailure = 10107;  // WSASYSCALLFAILURE
}  // namespace wsa

// Maps a POSIX errno onto the Winsock code the same failure has on Windows; an errno with no
// Winsock counterpart gives kSysCallFailure.
int WinsockCodeFromErrno(int posix_errno);

class TcpClient : public Component {
 public:
  explicit TcpClient(Component* owner);
  ~TcpClient() override;  // closes the socket

  std::u16string RemoteHost;
  std::u16string RemotePort;
  bool NonBlocking = true;

  // Fired synchronously from inside the call that caused them. A handler may Close or Connect
  // this client, and the interrupted call then goes on with the socket as the handler left it;
  // it must not destroy the client. OnReceive's buffer lives only for the call, and a change
  // to its len is not seen by the client.
  std::function<void()> OnConnect;
  std::function<void(const char* buf, std::int32_t& len)> OnReceive;
  std::function<void(std::int32_t socket_error)> OnError;

  // True from the creation of a socket until Close.
  bool Active() const;
  // The connection is known to be up: the server's side answered, which a connect still under
  // way (reported as would-block) has not.
  bool ConnectionUp();
  // True opens when closed; false closes.
  void SetActive(bool active);
  // Stored `Active` true opens once the owning window's layout has loaded.
  void SetStoredActive(bool active) { stored_active_ = active; }
  void Loaded() override;

  // Opens when closed and issues a connect; returns the connected flag.
  bool Connect();
  void Close();

  // Appends `eol` and hands the whole to one send; returns what send returned (-1 on failure,
  // after OnError).
  int Sendln(std::string_view text, std::string_view eol = "\r\n");
  // One receive pump: looks ahead at most 511 bytes at a time and takes up to and including the
  // first `eol`; returns the bytes taken without `eol`. One call moves at most kMaxPumpBytes.
  std::string Receiveln(std::string_view eol = "\r\n");
  static constexpr std::size_t kMaxPumpBytes = 64 * 1024;
  // Pump after pump, each exactly as Receiveln, until one finds the socket without more to give
  // or `budget` bytes have moved; returns the bytes moved.
  std::size_t ReceiveWaitingLines(std::string_view eol, std::size_t budget);

  // The descriptor of the open socket, -1 while closed.
  int Handle() const { return fd_; }

 private:
  void Open();
  void StartConnect();
  void Fail();  // fires OnError with the Winsock code of errno
  void Report(int winsock_code);
  void ReportDataCallFailure(int posix_errno);
  void NoteEstablishedIfPeered();

  // What one pump does; the bytes it hands on stay in the socket until TakeDelivered.
  struct PumpResult {
    std::size_t moved;
    bool socket_drained;  // it ended because the socket had no more to give (or failed)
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

  int fd_ = -1;
  // Set only when a connect succeeds at once; a background connect's completion is never
  // noted here, as on Windows.
  bool connected_ = false;
  bool connect_issued_ = false;  // on the open socket
  // The connection has been seen up, so losing it now is a reset rather than "not connected".
  bool established_ = false;
  bool stored_active_ = false;
};

}  // namespace platform
