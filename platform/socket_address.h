#pragma once

// Where the socket client connects to: the server's IPv4 address and port, worked out from the
// host and port texts of its settings.
#include <cstdint>
#include <string_view>

namespace platform {

// In network byte order. Empty means 0.0.0.0; a leading decimal digit means a dotted address
// read by inet_addr; any other text is looked up (a blocking call) and its first IPv4 address
// taken. Text that gives no address yields kNoAddress, 255.255.255.255, which a TCP connect
// refuses, so the failure shows where the client expects it: as the code of the connect.
inline constexpr std::uint32_t kNoAddress = 0xFFFFFFFF;
std::uint32_t HostAddress(std::string_view host);

// A service name known to the system, else a decimal number from 0 to 65535; anything else is
// port 0, which no server listens on. Host byte order.
std::uint16_t PortNumber(std::string_view port);

}  // namespace platform
