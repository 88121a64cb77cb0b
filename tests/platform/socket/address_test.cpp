// Where the socket client connects to, from the host and port texts of its settings.
#include "platform/socket/address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace platform {
namespace {

TEST(ServerAddress, HostTextGivesTheAddressInetAddrWouldAnIpv6AddressOrIsANameToLookUp) {
  const struct {
    const char* host;
    const char* address;  // null: a name, looked up
  } rows[] = {
      {"", "0.0.0.0"},
      {"127.0.0.1", "127.0.0.1"},
      {"10.1", "10.0.0.1"},  // inet_addr's short forms
      {"0x7f.1", "127.0.0.1"},
      {"1.2.3.4.5", "255.255.255.255"},  // rejected: no usable address
      {"1abc", "255.255.255.255"},
      {"::1", "::1"},
      {"[::1]", "::1"},
      {"2001:DB8:0:0::1", "2001:db8::1"},
      {"::1%lo", "255.255.255.255"},  // no zone indexes
      {"[::1", "255.255.255.255"},
      {"1:2", "255.255.255.255"},
      {"localhost", nullptr},
      {"nonexistent.invalid", nullptr},
  };
  for (const auto& row : rows) {
    const std::optional<IpAddress> address = LiteralAddress(row.host);
    ASSERT_EQ(address.has_value(), row.address != nullptr) << '"' << row.host << '"';
    if (address) {
      EXPECT_EQ(address->Text(), row.address) << '"' << row.host << '"';
    }
  }
}

TEST(ServerAddress, PortTextIsAServiceNameOrADecimalNumber) {
  const struct {
    const char* port;
    std::uint16_t number;
  } rows[] = {
      {"8080", 8080}, {"http", 80}, {"65535", 65535}, {"65536", 0}, {"", 0}, {"80x", 0}, {"-1", 0}, {" 80", 0},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(PortNumber(row.port), row.number) << '"' << row.port << '"';
  }
}

}  // namespace
}  // namespace platform
