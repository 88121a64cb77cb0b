#pragma once

// A look-up's answer as its line in a recording holds it: the addresses' text separated by single
// spaces ("127.0.0.1 ::1"; empty for none).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/socket/ip_address.h"

namespace record {

std::string AddressListText(const std::vector<platform::IpAddress>& addresses);
// Nullopt for text that is not such a list.
std::optional<std::vector<platform::IpAddress>> AddressList(std::string_view text);

}  // namespace record
