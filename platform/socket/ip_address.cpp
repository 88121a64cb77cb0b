/*
 * Turns IP addresses into text and back without asking the system. FromText sends text with a
 * colon to ParseV6 and the rest to ParseDotted, which ParseV6 also uses for a dotted tail; Text
 * goes the other way through V6Text and AppendDotted. Between the two an address is 16 bytes in
 * network order, an IPv4 one filling the first four and leaving the rest zero, which the defaulted
 * comparison relies on.
 */
#include "platform/socket/ip_address.h"

#include <cstring>

namespace platform {
namespace {

constexpr int kGroups = 8;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // No digit has a negative value, so ParseGroup can tell a bad character from a zero.
  return -1;
}

// Four decimal numbers from 0 to 255 joined by dots, without leading zeros (which some readers
// take for octal).
std::optional<std::array<std::uint8_t, 4>> ParseDotted(std::string_view text) {
  std::array<std::uint8_t, 4> bytes{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) {
      if (at >= text.size() || text[at] != '.') return std::nullopt;
      ++at;
    }
    const std::size_t start = at;
    unsigned value = 0;
    // Stopping after three digits keeps value at 999 or less. A fourth digit is left unread and
    // refused as a missing dot or, after the last number, as text left over.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 3) {
      value = value * 10 + static_cast<unsigned>(text[at] - '0');
      ++at;
    }
    const std::size_t digits = at - start;
    // A single 0 passes, while 01 and 256 do not.
    if (digits == 0 || value > 255 || (digits > 1 && text[start] == '0')) return std::nullopt;
    bytes[i] = static_cast<std::uint8_t>(value);
  }
  if (at != text.size()) return std::nullopt;
  return bytes;
}

// One group: 1 to 4 hex digits.
std::optional<std::uint16_t> ParseGroup(std::string_view text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  unsigned value = 0;
  for (const char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  // Four hex digits give 0xFFFF at most, so the cast loses nothing.
  return static_cast<std::uint16_t>(value);
}

std::optional<IpAddress::Bytes> ParseV6(std::string_view text) {
  // Groups are stored here as they are read, closed up to the left; the zeros that "::" stands for
  // are put in only once the whole text has been read.
  std::array<std::uint16_t, kGroups> groups{};
  int count = 0;
  int gap = -1;  // the number of groups before "::", when there is one
  std::size_t at = 0;
  if (text.starts_with("::")) {
    gap = 0;
    at = 2;
  } else if (text.starts_with(':')) {
    return std::nullopt;
  }
  while (at < text.size()) {
    // find gives npos, the largest value, when no colon is left, so min makes the last piece run
    // to the end of the text.
    const std::size_t end = std::min(text.find(':', at), text.size());
    const std::string_view piece = text.substr(at, end - at);
    if (piece.find('.') != std::string_view::npos) {
      // A dotted IPv4 address, the last two groups.
      const auto dotted = ParseDotted(piece);
      // The tail takes two groups, so at most six may come before it, and nothing may follow it.
      if (!dotted || end != text.size() || count > kGroups - 2) return std::nullopt;
      groups[static_cast<std::size_t>(count++)] = static_cast<std::uint16_t>((*dotted)[0] << 8 | (*dotted)[1]);
      groups[static_cast<std::size_t>(count++)] = static_cast<std::uint16_t>((*dotted)[2] << 8 | (*dotted)[3]);
      at = end;
      break;
    }
    const std::optional<std::uint16_t> group = ParseGroup(piece);
    // An empty piece, as the third colon in 1:::2 leaves, is refused here by ParseGroup.
    if (!group || count == kGroups) return std::nullopt;
    groups[static_cast<std::size_t>(count++)] = *group;
    if (end == text.size()) {
      at = end;
      break;
    }
    if (end + 1 < text.size() && text[end + 1] == ':') {
      if (gap >= 0) return std::nullopt;  // a second "::"
      gap = count;
      // Skips both colons. In "1::" this reaches the end of the text, so the loop stops and the
      // gap closes the address.
      at = end + 2;
    } else {
      at = end + 1;
      if (at == text.size()) return std::nullopt;  // a lone colon at the end
    }
  }
  // "::" stands for one zero group at least.
  if (gap < 0 ? count != kGroups : count >= kGroups) return std::nullopt;
  std::array<std::uint16_t, kGroups> full{};
  if (gap < 0) {
    full = groups;
  } else {
    // Groups after the gap are moved to the right end. For 1::2:3, count is 3 and gap 1, so after
    // is 2: group 0 is 1, groups 6 and 7 are 2 and 3, and those between stay zero.
    const int after = count - gap;
    for (int i = 0; i < gap; ++i) full[static_cast<std::size_t>(i)] = groups[static_cast<std::size_t>(i)];
    for (int i = 0; i < after; ++i) {
      full[static_cast<std::size_t>(kGroups - after + i)] = groups[static_cast<std::size_t>(gap + i)];
    }
  }
  IpAddress::Bytes bytes{};
  for (std::size_t i = 0; i < full.size(); ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(full[i] >> 8);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(full[i] & 0xFF);
  }
  return bytes;
}

void AppendDotted(std::string& out, const std::uint8_t* bytes) {
  for (int i = 0; i < 4; ++i) {
    if (i > 0) out += '.';
    out += std::to_string(bytes[i]);
  }
}

std::string V6Text(const IpAddress::Bytes& bytes) {
  // ::ffff:a.b.c.d, an IPv4 address as a dual-stack socket sees it.
  static constexpr std::uint8_t kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  if (std::memcmp(bytes.data(), kMappedPrefix, sizeof kMappedPrefix) == 0) {
    std::string text = "::ffff:";
    AppendDotted(text, bytes.data() + 12);
    return text;
  }
  std::array<unsigned, kGroups> groups{};
  for (std::size_t i = 0; i < groups.size(); ++i)
    groups[i] = static_cast<unsigned>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
  // The longest run of zero groups, two at least; the first of runs equally long.
  int best_start = -1, best_length = 1;
  for (int i = 0; i < kGroups;) {
    if (groups[static_cast<std::size_t>(i)] != 0) {
      ++i;
      continue;
    }
    int length = 0;
    while (i + length < kGroups && groups[static_cast<std::size_t>(i + length)] == 0) ++length;
    // Strictly longer, so the earlier of two equal runs stays; with best_length starting at 1, a
    // lone zero group is never picked. In 1:0:0:2:0:0:0:3 the run of three at index 4 replaces the
    // run of two at index 1, giving 1:0:0:2::3.
    if (length > best_length) {
      best_start = i;
      best_length = length;
    }
    i += length;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < kGroups; ++i) {
    if (i == best_start) {
      text += "::";
      // One less than the run, because the loop's own ++i makes the last step.
      i += best_length - 1;
      continue;
    }
    // After "::" the separator is already there; another colon would make text that ParseV6
    // refuses.
    if (!text.empty() && !text.ends_with(':')) text += ':';
    const unsigned group = groups[static_cast<std::size_t>(i)];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = group >> shift & 0xF;
      // Drops leading zeros but keeps the last digit, so 0x0db8 becomes db8 and 0 stays 0.
      if (digit == 0 && !started && shift > 0) continue;
      started = true;
      text += kHex[digit];
    }
  }
  return text;
}

}  // namespace

IpAddress IpAddress::V4(std::uint32_t network_order) {
  IpAddress address;
  std::memcpy(address.bytes_.data(), &network_order, sizeof network_order);
  return address;
}

IpAddress IpAddress::V6(const Bytes& bytes) {
  IpAddress address;
  address.family_ = AddressFamily::kIpv6;
  address.bytes_ = bytes;
  return address;
}

// The colon decides the family: every form ParseV6 accepts has one, and a dotted address cannot.
std::optional<IpAddress> IpAddress::FromText(std::string_view text) {
  if (text.find(':') != std::string_view::npos) {
    const std::optional<Bytes> bytes = ParseV6(text);
    if (!bytes) return std::nullopt;
    return V6(*bytes);
  }
  const auto dotted = ParseDotted(text);
  if (!dotted) return std::nullopt;
  IpAddress address;
  std::memcpy(address.bytes_.data(), dotted->data(), dotted->size());
  return address;
}

// The family is not checked: for an IPv6 address this gives just its first four bytes.
std::uint32_t IpAddress::V4NetworkOrder() const {
  std::uint32_t address;
  std::memcpy(&address, bytes_.data(), sizeof address);
  return address;
}

std::string IpAddress::Text() const {
  if (family_ == AddressFamily::kIpv6) return V6Text(bytes_);
  std::string text;
  AppendDotted(text, bytes_.data());
  return text;
}

std::string Endpoint::Text() const {
  // Appended piece by piece: GCC 12 at -O3 takes a literal put before a temporary string for
  // an overlapping copy (-Wrestrict).
  const bool ipv6 = address.Family() == AddressFamily::kIpv6;
  std::string text;
  // Without brackets the port would read as one more group: ::1 with port 8080 would come out as
  // ::1:8080, itself a valid address.
  if (ipv6) text += '[';
  text += address.Text();
  if (ipv6) text += ']';
  text += ':';
  text += std::to_string(port);
  return text;
}

}  // namespace platform
