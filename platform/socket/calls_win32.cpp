// The socket calls on Winsock: every failure is WSAGetLastError's own code.
#include <winsock2.h>
#include <ws2tcpip.h>
// SO_CONNECT_TIME, a constant: nothing of mswsock.dll is linked for it.
#include <mswsock.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/socket/calls.h"
#include "platform/socket/winsock_codes.h"

namespace platform::socket_calls {
namespace {

static_assert(wsa::kWouldBlock == WSAEWOULDBLOCK && wsa::kAlready == WSAEALREADY && wsa::kNotSocket == WSAENOTSOCK &&
              wsa::kConnAborted == WSAECONNABORTED && wsa::kConnReset == WSAECONNRESET &&
              wsa::kIsConnected == WSAEISCONN && wsa::kNotConnected == WSAENOTCONN && wsa::kTimedOut == WSAETIMEDOUT &&
              wsa::kNetworkDown == WSAENETDOWN && wsa::kSysCallFailure == WSASYSCALLFAILURE);

// Winsock is started at the first socket call of the process and cleaned up when the process
// ends, after every client has gone.
class WinsockSession {
 public:
  WinsockSession() {
    WSADATA data;
    started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~WinsockSession() {
    if (started_) WSACleanup();
  }
  WinsockSession(const WinsockSession&) = delete;
  WinsockSession& operator=(const WinsockSession&) = delete;

 private:
  bool started_ = false;
};

void EnsureStarted() { static const WinsockSession kSession; }

SOCKET Native(Socket socket) { return static_cast<SOCKET>(socket); }

CallError LastError() { return {WSAGetLastError(), false}; }

// The sockets whose connect Winsock took as started (would-block). A connect that failed at once
// leaves its socket neither writable nor in error, just as one still under way does: without
// this, the failed one would look under way for good, and its attempt would never count as lost.
// The socket calls are made on the loop's thread alone.
std::unordered_set<SOCKET>& ConnectsStarted() {
  static std::unordered_set<SOCKET> started;
  return started;
}

// Whether a started connect is done: the socket is writable once connected, in the exception
// set once failed, and neither while the connect is under way.
enum class ConnectState { kUnderWay, kConnected, kFailed };
ConnectState LookAtConnect(SOCKET socket) {
  fd_set writable;
  fd_set failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(socket, &writable);
  FD_SET(socket, &failed);
  timeval now{0, 0};
  const int ready = select(0, nullptr, &writable, &failed, &now);
  if (ready == 0) return ConnectState::kUnderWay;
  return ready < 0 || FD_ISSET(socket, &failed) ? ConnectState::kFailed : ConnectState::kConnected;
}

// A connect still under way: one was started, and the socket is neither writable (connected) nor
// in error (failed).
bool ConnectPending(SOCKET socket) {
  return ConnectsStarted().contains(socket) && LookAtConnect(socket) == ConnectState::kUnderWay;
}

// The system's form of `to`; its size.
int SystemAddress(const Endpoint& to, sockaddr_storage& storage) {
  storage = {};
  if (to.address.Family() == AddressFamily::kIpv6) {
    auto& v6 = reinterpret_cast<sockaddr_in6&>(storage);
    v6.sin6_family = AF_INET6;
    std::memcpy(&v6.sin6_addr, to.address.RawBytes().data(), sizeof v6.sin6_addr);
    v6.sin6_port = htons(to.port);
    return sizeof v6;
  }
  auto& v4 = reinterpret_cast<sockaddr_in&>(storage);
  v4.sin_family = AF_INET;
  v4.sin_addr.s_addr = to.address.V4NetworkOrder();
  v4.sin_port = htons(to.port);
  return sizeof v4;
}

// The failure of a data call that just failed. Winsock answers a data call on a socket whose
// connect is still under way with "not connected", the code it also gives after a failed
// connect, and the client would take the attempt for lost; the POSIX half says would-block
// there, and so does this one, so that a pump right after a reconnect lets the attempt go on.
CallError DataCallError(SOCKET socket) {
  const CallError error = LastError();
  if (error.code == WSAENOTCONN && ConnectPending(socket)) return {WSAEWOULDBLOCK, false};
  return error;
}

}  // namespace

Socket OpenStream(AddressFamily family, CallError& error) {
  EnsureStarted();
  const int system_family = family == AddressFamily::kIpv6 ? AF_INET6 : AF_INET;
  const SOCKET opened = WSASocketW(system_family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (opened == INVALID_SOCKET) {
    error = LastError();
    return kNoSocket;
  }
  return static_cast<Socket>(opened);
}

bool SetNonBlocking(Socket socket, CallError& error) {
  u_long on = 1;
  if (ioctlsocket(Native(socket), FIONBIO, &on) == 0) return true;
  error = LastError();
  return false;
}

void SetNoDelay(Socket socket) {
  const BOOL on = TRUE;
  setsockopt(Native(socket), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
}

bool Connect(Socket socket, const Endpoint& to, CallError& error) {
  sockaddr_storage server;
  const int size = SystemAddress(to, server);
  const bool connected = connect(Native(socket), reinterpret_cast<const sockaddr*>(&server), size) == 0;
  if (!connected) error = LastError();
  if (!connected && error.code == WSAEWOULDBLOCK) {
    ConnectsStarted().insert(Native(socket));
  } else {
    ConnectsStarted().erase(Native(socket));
  }
  return connected;
}

ConnectProgress CheckConnect(Socket socket, CallError& error) {
  switch (LookAtConnect(Native(socket))) {
    case ConnectState::kUnderWay: return ConnectProgress::kPending;
    case ConnectState::kConnected: return ConnectProgress::kUp;
    case ConnectState::kFailed: break;
  }
  int failure = 0;
  int size = sizeof failure;
  if (getsockopt(Native(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&failure), &size) != 0) {
    failure = WSAGetLastError();
  }
  error = {failure != 0 ? failure : WSAENOTCONN, false};
  return ConnectProgress::kFailed;
}

void ShutdownBoth(Socket socket) { shutdown(Native(socket), SD_BOTH); }

void Release(Socket socket) {
  ConnectsStarted().erase(Native(socket));
  closesocket(Native(socket));
}

std::ptrdiff_t Send(Socket socket, const char* bytes, std::size_t size, CallError& error) {
  const int sent = send(Native(socket), bytes, static_cast<int>(size), 0);
  if (sent == SOCKET_ERROR) {
    error = DataCallError(Native(socket));
    return -1;
  }
  return sent;
}

std::ptrdiff_t Receive(Socket socket, char* buffer, std::size_t size, bool peek, CallError& error) {
  const int received = recv(Native(socket), buffer, static_cast<int>(size), peek ? MSG_PEEK : 0);
  if (received == SOCKET_ERROR) {
    error = DataCallError(Native(socket));
    return -1;
  }
  return received;
}

bool HasPeer(Socket socket) {
  sockaddr_storage peer{};
  int size = sizeof peer;
  if (getpeername(Native(socket), reinterpret_cast<sockaddr*>(&peer), &size) != 0) return false;
  // Wine 10 answers getpeername with the address a connect is still trying, where Windows says
  // WSAENOTCONN until the handshake is done. The time the socket has been connected says it on
  // both: all ones while it is not.
  DWORD seconds = 0;
  int length = sizeof seconds;
  const bool told =
      getsockopt(Native(socket), SOL_SOCKET, SO_CONNECT_TIME, reinterpret_cast<char*>(&seconds), &length) == 0;
  return !told || seconds != 0xFFFFFFFF;
}

std::uint32_t DottedAddress(const std::string& text) { return inet_addr(text.c_str()); }

std::vector<IpAddress> LookUpHost(const std::string& name) {
  EnsureStarted();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) return {};
  std::vector<IpAddress> addresses;
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    std::optional<IpAddress> address;
    if (entry->ai_family == AF_INET) {
      address = IpAddress::V4(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
    } else if (entry->ai_family == AF_INET6) {
      IpAddress::Bytes bytes;
      std::memcpy(bytes.data(), &reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_addr, bytes.size());
      address = IpAddress::V6(bytes);
    }
    if (address && std::find(addresses.begin(), addresses.end(), *address) == addresses.end()) {
      addresses.push_back(*address);
    }
  }
  freeaddrinfo(found);
  return addresses;
}

std::optional<std::uint16_t> LookUpService(const std::string& name) {
  EnsureStarted();
  const servent* service = getservbyname(name.c_str(), nullptr);
  if (service == nullptr) return std::nullopt;
  return ntohs(static_cast<u_short>(service->s_port));
}

}  // namespace platform::socket_calls
