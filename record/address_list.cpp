/*
 * Turns a list of addresses into one line of text and back.
 */
#include "record/address_list.h"

#include <algorithm>

namespace record {

std::string AddressListText(const std::vector<platform::IpAddress>& addresses) {
  std::string text;
  for (const platform::IpAddress& address : addresses) {
    if (!text.empty()) text += ' ';
    text += address.Text();
  }
  return text;
}

std::optional<std::vector<platform::IpAddress>> AddressList(std::string_view text) {
  std::vector<platform::IpAddress> addresses;
  while (!text.empty()) {
    // With no space left, find gives npos, which min turns into the text's length: the rest is one
    // address.
    const std::size_t space = std::min(text.find(' '), text.size());
    const std::optional<platform::IpAddress> address = platform::IpAddress::FromText(text.substr(0, space));
    if (!address) return std::nullopt;
    addresses.push_back(*address);
    // The last address is taken; going on would remove one character more than the text holds.
    if (space == text.size()) break;
    text.remove_prefix(space + 1);
    if (text.empty()) return std::nullopt;  // a space at the end
  }
  return addresses;
}

}  // namespace record
