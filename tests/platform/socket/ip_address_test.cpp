// Addresses as text: what is read as an IPv4 or IPv6 address and what is not, and the one text
// each address is written as, the same on every system.
#include "platform/socket/ip_address.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace platform {
namespace {

TEST(IpAddressText, ReadsDottedIpv4AndIpv6TextAndWritesEachAddressOneWay) {
  const struct {
    const char* text;
    const char* written;  // null: refused
  } rows[] = {
      {"127.0.0.1", "127.0.0.1"},
      {"0.0.0.0", "0.0.0.0"},
      {"255.255.255.255", "255.255.255.255"},
      {"::1", "::1"},
      {"::", "::"},
      {"0:0:0:0:0:0:0:1", "::1"},
      {"1::", "1::"},
      {"2001:DB8::0:1", "2001:db8::1"},
      {"2001:0db8:0000:0000:0000:ff00:0042:8329", "2001:db8::ff00:42:8329"},
      {"2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1"},  // the first of two runs as long
      {"1:0:0:2:0:0:0:3", "1:0:0:2::3"},              // the longer run
      {"1:0:1:1:1:1:1:1", "1:0:1:1:1:1:1:1"},         // one zero group stays
      {"1:2:3:4:5:6:7::", "1:2:3:4:5:6:7:0"},
      {"::ffff:127.0.0.1", "::ffff:127.0.0.1"},  // IPv4-mapped, written dotted
      {"::FFFF:7f00:1", "::ffff:127.0.0.1"},
      {"64:ff9b::192.0.2.33", "64:ff9b::c000:221"},
      {"", nullptr},
      {"01.2.3.4", nullptr},  // a leading zero reads as octal elsewhere
      {"1.2.3", nullptr},
      {"1.2.3.4.", nullptr},
      {"256.1.1.1", nullptr},
      {"1..2.3", nullptr},
      {" 1.2.3.4", nullptr},
      {"1.2.3.4 ", nullptr},
      {":::", nullptr},
      {"1:::2", nullptr},
      {"1::2::3", nullptr},
      {":1", nullptr},
      {"1:", nullptr},
      {"1:2:3:4:5:6:7", nullptr},
      {"1:2:3:4:5:6:7:8:9", nullptr},
      {"1:2:3:4:5:6:7::8", nullptr},  // "::" must stand for a zero group at least
      {"12345::", nullptr},
      {"g::", nullptr},
      {"[::1]", nullptr},
      {"::1%eth0", nullptr},
      {"::1.2.3", nullptr},
      {"1.2.3.4::", nullptr},
      {"::1.2.3.4:5", nullptr},
      {"1:2:3:4:5:6:7:1.2.3.4", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string("\"") + row.text + "\"");
    const std::optional<IpAddress> address = IpAddress::FromText(row.text);
    ASSERT_EQ(address.has_value(), row.written != nullptr);
    if (!address) continue;
    EXPECT_EQ(address->Text(), row.written);
    EXPECT_EQ(address->Family(),
              std::string(row.text).find(':') != std::string::npos ? AddressFamily::kIpv6 : AddressFamily::kIpv4);
    EXPECT_EQ(IpAddress::FromText(address->Text()), address) << "the written text reads back";
  }
}

TEST(IpAddressText, AnIpv4AddressInNetworkByteOrderAndAnEndpointWithItsPort) {
  const unsigned char bytes[4] = {192, 168, 1, 20};
  std::uint32_t network_order;
  std::memcpy(&network_order, bytes, sizeof network_order);
  EXPECT_EQ(IpAddress::V4(network_order).Text(), "192.168.1.20");
  EXPECT_EQ(IpAddress::FromText("192.168.1.20")->V4NetworkOrder(), network_order);

  EXPECT_EQ((Endpoint{*IpAddress::FromText("127.0.0.1"), 8080}.Text()), "127.0.0.1:8080");
  EXPECT_EQ((Endpoint{*IpAddress::FromText("::1"), 8080}.Text()), "[::1]:8080");
  EXPECT_EQ((Endpoint{*IpAddress::FromText("::"), 0}.Text()), "[::]:0");
  EXPECT_NE(*IpAddress::FromText("::"), IpAddress()) << "0.0.0.0 and :: are different addresses";
}

}  // namespace
}  // namespace platform
