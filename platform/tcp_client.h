#pragma once

// CONTRACT (to be implemented): the non-blocking IPv4 socket client of the game window.
#include <cstdint>
#include <functional>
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
}  // namespace wsa

// Maps a POSIX errno onto the Winsock code the same failure has on Windows.
int WinsockCodeFromErrno(int posix_errno);

class TcpClient : public Component {
 public:
  explicit TcpClient(Component* owner);
  ~TcpClient() override;  // closes the socket

  std::u16string RemoteHost;
  std::u16string RemotePort;
  bool NonBlocking = true;

  // Fired synchronously from inside the call that caused them.
  std::function<void()> OnConnect;
  std::function<void(const char* buf, std::int32_t& len)> OnReceive;
  std::function<void(std::int32_t socket_error)> OnError;

  // True from the creation of a socket until Close.
  bool Active() const;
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
  // Looks ahead at most 511 bytes at a time and takes up to and including the first `eol`;
  // returns the bytes taken without `eol`. One call moves at most kMaxPumpBytes.
  std::string Receiveln(std::string_view eol = "\r\n");
  static constexpr std::size_t kMaxPumpBytes = 64 * 1024;

  int Handle() const { return fd_; }

 private:
  void Open();
  void Fail();  // fires OnError with the Winsock code of errno
  int fd_ = -1;
  bool connected_ = false;
  bool stored_active_ = false;
};

}  // namespace platform
