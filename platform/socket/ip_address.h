#pragma once

// An IP address, and an address with its port, as the socket client speaks of them: IPv4 or
// IPv6, each with the text people write (127.0.0.1 and ::1; with a port 127.0.0.1:8080 and
// [::1]:8080). The text is the client's own, not the system's, so that it reads and writes the
// same on every system: a recording carries it from one build to the other.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class AddressFamily { kIpv4, kIpv6 };

class IpAddress {
 public:
  using Bytes = std::array<std::uint8_t, 16>;

  // 0.0.0.0.
  IpAddress() = default;
  // An IPv4 address in network byte order, as inet_addr gives it.
  static IpAddress V4(std::uint32_t network_order);
  // An IPv6 address's 16 bytes, in network order.
  static IpAddress V6(const Bytes& bytes);
  // Dotted IPv4 (four decimal numbers from 0 to 255, without leading zeros) or IPv6 as RFC 4291
  // writes it (up to eight groups of 1 to 4 hex digits, one "::" for a run of zero groups, a
  // dotted IPv4 address as the last two groups); nullopt for anything else, brackets and zone
  // indexes (%eth0) included.
  static std::optional<IpAddress> FromText(std::string_view text);

  AddressFamily Family() const { return family_; }
  // IPv4: the address in network byte order.
  std::uint32_t V4NetworkOrder() const;
  // IPv6: all 16; IPv4: the first 4, the rest zero.
  const Bytes& RawBytes() const { return bytes_; }
  // 127.0.0.1, or IPv6 as RFC 5952 recommends: lower case, leading zeros dropped, the longest
  // run of two or more zero groups (the first of equal runs) as "::", an IPv4-mapped address
  // as ::ffff:127.0.0.1.
  std::string Text() const;

  bool operator==(const IpAddress&) const = default;

 private:
  AddressFamily family_ = AddressFamily::kIpv4;
  Bytes bytes_{};
};

// Where a connect goes: an address and a port (host byte order).
struct Endpoint {
  IpAddress address;
  std::uint16_t port = 0;

  // 127.0.0.1:8080, [::1]:8080.
  std::string Text() const;
  bool operator==(const Endpoint&) const = default;
};

}  // namespace platform
