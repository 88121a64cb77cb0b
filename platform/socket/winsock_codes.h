#pragma once

// Winsock error codes, the numbers the client's connection handling is written in, and the
// mapping of POSIX errors onto them, which the POSIX half of the socket calls uses.

namespace platform {

namespace wsa {
inline constexpr int kWouldBlock = 10035;    // WSAEWOULDBLOCK
inline constexpr int kAlready = 10037;       // WSAEALREADY
inline constexpr int kNotSocket = 10038;     // WSAENOTSOCK
inline constexpr int kNetworkDown = 10050;   // WSAENETDOWN
inline constexpr int kConnAborted = 10053;   // WSAECONNABORTED
inline constexpr int kConnReset = 10054;     // WSAECONNRESET
inline constexpr int kIsConnected = 10056;   // WSAEISCONN
inline constexpr int kNotConnected = 10057;  // WSAENOTCONN
inline constexpr int kTimedOut = 10060;      // WSAETIMEDOUT
// A failure Winsock has no closer name for.
inline constexpr int kSysCallFailure = 10107;  // WSASYSCALLFAILURE
}  // namespace wsa

// Maps a POSIX errno onto the Winsock code the same failure has on Windows; an errno with no
// Winsock counterpart gives kSysCallFailure.
int WinsockCodeFromErrno(int posix_errno);

}  // namespace platform
