/*
 * Classifies host text by its characters, a colon before a leading digit, and tries a port as a
 * service name before reading it as a number.
 */
#include "platform/socket/address.h"

#include <charconv>
#include <string>

#include "platform/socket/calls.h"

namespace platform {

std::optional<IpAddress> LiteralAddress(std::string_view host) {
  if (host.find(':') != std::string_view::npos) {
    if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
    return IpAddress::FromText(host).value_or(IpAddress::V4(kNoAddress));
  }
  if (host.empty()) return IpAddress::V4(0);
  // A leading digit rules out a lookup: "1st.example" goes to DottedAddress, not to a resolver.
  if (host.front() < '0' || host.front() > '9') return std::nullopt;
  // Texts reach C calls that stop at the first zero byte, as they did on Windows.
  return IpAddress::V4(socket_calls::DottedAddress(std::string(host)));
}

std::uint16_t PortNumber(std::string_view port) {
  const std::string text(port);
  if (const auto service = socket_calls::LookUpService(text)) return *service;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
  // from_chars stops at the first non-digit, so "80x" fails the end check; "70000" fails the range
  // check.
  if (error != std::errc() || end != port.data() + port.size() || value > 65535) {
    return 0;
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace platform
