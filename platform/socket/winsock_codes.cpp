#include <cerrno>
#include <utility>

#include "platform/socket/winsock_codes.h"

namespace platform {
namespace {

// Winsock numbers its codes after the BSD errno names, so each row pairs a name with the code
// of the same name. Linux gives some conditions a name of its own; those rows say so. Where two
// names share a number here (EAGAIN and EWOULDBLOCK), the first row wins.
constexpr std::pair<int, int> kWinsockCodeOfErrno[] = {
    {EINTR, 10004},
    {EBADF, wsa::kNotSocket},  // a closed descriptor: Winsock calls that "not a socket"
    {EACCES, 10013},
    {EPERM, 10013},  // Linux reports a connect blocked by a firewall rule as EPERM
    {EFAULT, 10014},
    {EINVAL, 10022},
    {EMFILE, 10024},
    {ENFILE, 10024},
    {EAGAIN, wsa::kWouldBlock},
    {EWOULDBLOCK, wsa::kWouldBlock},
    {EINPROGRESS, wsa::kWouldBlock},  // a non-blocking connect on Windows fails with would-block
    {EALREADY, wsa::kAlready},
    {ENOTSOCK, wsa::kNotSocket},
    {EDESTADDRREQ, 10039},
    {EMSGSIZE, 10040},
    {EPROTOTYPE, 10041},
    {ENOPROTOOPT, 10042},
    {EPROTONOSUPPORT, 10043},
    {ESOCKTNOSUPPORT, 10044},
    {EOPNOTSUPP, 10045},
    {EPFNOSUPPORT, 10046},
    {EAFNOSUPPORT, 10047},
    {EADDRINUSE, 10048},
    {EADDRNOTAVAIL, 10049},
    {ENETDOWN, wsa::kNetworkDown},
    {ENETUNREACH, 10051},
    {ENETRESET, 10052},
    {ECONNABORTED, wsa::kConnAborted},
    {ECONNRESET, wsa::kConnReset},
    {EPIPE, wsa::kConnReset},  // a send on a connection the peer has torn down
    {ENOBUFS, 10055},
    {ENOMEM, 10055},
    {EISCONN, wsa::kIsConnected},
    {ENOTCONN, wsa::kNotConnected},
    {ESHUTDOWN, 10058},
    {ETOOMANYREFS, 10059},
    {ETIMEDOUT, wsa::kTimedOut},
    {ECONNREFUSED, 10061},
    {ELOOP, 10062},
    {ENAMETOOLONG, 10063},
    {EHOSTDOWN, 10064},
    {EHOSTUNREACH, 10065},
};

}  // namespace

int WinsockCodeFromErrno(int posix_errno) {
  for (const auto& [errno_value, winsock_code] : kWinsockCodeOfErrno) {
    if (errno_value == posix_errno) return winsock_code;
  }
  return wsa::kSysCallFailure;
}

}  // namespace platform
