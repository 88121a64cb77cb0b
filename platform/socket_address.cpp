/*
 * Builds an IPv4 socket address from a host text and a port text; a text that yields neither shows
 * only as INADDR_NONE or port 0 in the result.
 */
#include "socket_address.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <charconv>
#include <string>

namespace platform {

in_addr_t HostAddress(std::string_view host) {
  if (host.empty()) return htonl(INADDR_ANY);
  // Texts reach C calls that stop at the first zero byte, as they did on Windows.
  const std::string text(host);
  // A leading digit rules out a name look-up; text that inet_addr cannot parse gives INADDR_NONE,
  // as a failed look-up does.
  if (host.front() >= '0' && host.front() <= '9') return inet_addr(text.c_str());

  addrinfo hints{};
  // The cast to sockaddr_in below relies on this.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(text.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    return INADDR_NONE;
  }
  // Takes the first address only, copied before the list is freed.
  const in_addr_t address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  freeaddrinfo(found);
  return address;
}

std::uint16_t PortNumber(std::string_view port) {
  const std::string text(port);
  if (const servent* service = getservbyname(text.c_str(), nullptr)) {
    // s_port is in network order; callers get host order.
    return ntohs(static_cast<std::uint16_t>(service->s_port));
  }
  unsigned value = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
  // The whole text must be a number up to 65535: "80x", "70000" and an empty text give 0.
  if (error != std::errc() || end != port.data() + port.size() || value > 65535) {
    return 0;
  }
  return static_cast<std::uint16_t>(value);
}

sockaddr_in ServerAddress(std::string_view host, std::string_view port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = HostAddress(host);
  address.sin_port = htons(PortNumber(port));
  return address;
}

}  // namespace platform
