// The POSIX half of the socket calls reports each failure under the Winsock code the same
// failure has on Windows.
#include "platform/socket/winsock_codes.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace platform {
namespace {

// Several errno values share one Winsock code: EBADF and ENOTSOCK both give 10038, so the mapping
// cannot be run backwards. EAGAIN and EWOULDBLOCK are the same number on some systems and may
// differ on others, so both have a row. The last two rows pin the fallback: EIO, and even 0, give
// wsa::kSysCallFailure.
TEST(WinsockCodeFromErrno, MapsEachFailureOntoItsWinsockName) {
  const struct {
    int posixErrno;
    int winsockCode;
  } rows[] = {
      {EINPROGRESS, 10035},
      {EAGAIN, 10035},
      {EWOULDBLOCK, 10035},
      {EALREADY, 10037},
      {EBADF, 10038},
      {ENOTSOCK, 10038},
      {EISCONN, 10056},
      {ENOTCONN, 10057},
      {ECONNRESET, 10054},
      {EPIPE, 10054},
      {ECONNABORTED, 10053},
      {ECONNREFUSED, 10061},
      {ETIMEDOUT, 10060},
      {ENETUNREACH, 10051},
      {EHOSTUNREACH, 10065},
      {EADDRNOTAVAIL, 10049},
      {EAFNOSUPPORT, 10047},
      {EINVAL, 10022},
      {EACCES, 10013},
      {EPERM, 10013},
      {EMFILE, 10024},
      {ENOBUFS, 10055},
      {EMSGSIZE, 10040},
      {ENETDOWN, 10050},
      {EHOSTDOWN, 10064},
      {EADDRINUSE, 10048},
      {EINTR, 10004},
      {EIO, wsa::kSysCallFailure},
      {0, wsa::kSysCallFailure},
  };
  for (const auto& row : rows) {
    // The rows have no names, so the errno in the message tells which one failed.
    EXPECT_EQ(WinsockCodeFromErrno(row.posixErrno), row.winsockCode) << "errno " << row.posixErrno;
  }
}

}  // namespace
}  // namespace platform
