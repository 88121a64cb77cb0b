#pragma once

// The system's socket calls, as the socket client makes them: one file per system, chosen by the
// build (calls_posix.cpp, calls_win32.cpp). Every failure comes back as a Winsock code:
// Winsock's own on Windows, the POSIX error mapped onto its Winsock name elsewhere.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/socket/ip_address.h"

namespace platform::socket_calls {

// An open socket as the system numbers it.
using Socket = std::intptr_t;
inline constexpr Socket kNoSocket = -1;

// How a call failed; code 0 is no failure.
struct CallError {
  int code = 0;
  // POSIX systems name a connect that failed and a connection that went down alike ("not
  // connected", a broken pipe, or the refusal once more); which Winsock code that is depends on
  // whether the connection had been up, which only the caller knows. Winsock tells the two
  // apart itself and never sets this.
  bool noConnection = false;
};

// A TCP socket of `family`, not inherited by child processes; kNoSocket and `error` set on
// failure. On Windows the first call starts Winsock for the rest of the process.
Socket OpenStream(AddressFamily family, CallError& error);
bool SetNonBlocking(Socket socket, CallError& error);
// Sends each small line at once instead of waiting to merge it with the next; best effort.
void SetNoDelay(Socket socket);

// False with `error` set when the connect did not complete at once (would-block for one under
// way). The socket's family must be the address's.
bool Connect(Socket socket, const Endpoint& to, CallError& error);

// How a connect that was started (would-block) is doing, asked without waiting: still under way,
// up, or failed with `error` set to its Winsock code (10061 for a refusal). Asked of a socket
// whose connect has not failed yet, once for each look until it is up or failed.
enum class ConnectProgress { kPending, kUp, kFailed };
ConnectProgress CheckConnect(Socket socket, CallError& error);
// Shuts both directions, then releases the socket.
void ShutdownBoth(Socket socket);
void Release(Socket socket);

// The bytes sent, or -1 with `error` set. Never raises a signal for a connection gone.
std::ptrdiff_t Send(Socket socket, const char* bytes, std::size_t size, CallError& error);
// The bytes received (0 for an orderly end), or -1 with `error` set. A peek leaves them queued.
std::ptrdiff_t Receive(Socket socket, char* buffer, std::size_t size, bool peek, CallError& error);
// The connection has a peer address: it is up, or was until an orderly end.
bool HasPeer(Socket socket);

// Name lookups. A dotted address as inet_addr reads it, in network byte order (255.255.255.255
// when it refuses the text); a host name's addresses, IPv4 and IPv6, in the order the system
// gives them (its preferred first), each once, none when the name has none; a service name's
// port, in host byte order. LookUpHost asks the name servers and blocks for as long as they
// take, which may be many seconds: it is safe on any thread, and the client calls it only from
// worker threads (threaded_resolver.h).
std::uint32_t DottedAddress(const std::string& text);
std::vector<IpAddress> LookUpHost(const std::string& name);
std::optional<std::uint16_t> LookUpService(const std::string& name);

}  // namespace platform::socket_calls
