#pragma once

// Where the socket client connects to: the server's address and port, worked out from the host
// and port texts of its settings.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/socket/ip_address.h"

namespace platform {

// Text that gives no address yields kNoAddress, 255.255.255.255, which a TCP connect refuses, so
// the failure shows where the client expects it: as the code of the connect.
inline constexpr std::uint32_t kNoAddress = 0xFFFFFFFF;

// The address host text gives without asking a name server. IPv4 as before IPv6 existed: empty
// means 0.0.0.0, and a leading decimal digit means a dotted address read by inet_addr
// (kNoAddress when it refuses the text). Text with a colon is an IPv6 address, in brackets or
// not (kNoAddress when it is none). Any other text is a name to look up (host_resolver.h):
// nullopt.
std::optional<IpAddress> LiteralAddress(std::string_view host);

// A service name known to the system, else a decimal number from 0 to 65535; anything else is
// port 0, which no server listens on. Host byte order.
std::uint16_t PortNumber(std::string_view port);

}  // namespace platform
