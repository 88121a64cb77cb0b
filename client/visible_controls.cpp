#include "visible_controls.h"

#include <algorithm>

namespace client {
namespace {

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0);
}

}  // namespace

bool HasControlBytes(std::string_view bytes) { return std::any_of(bytes.begin(), bytes.end(), IsControl); }

std::string EscapeControlBytes(std::string_view bytes) {
  constexpr char kHexDigits[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(bytes.size());
  for (const char c : bytes) {
    if (!IsControl(c)) {
      shown += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    shown += "\\x";
    shown += kHexDigits[byte >> 4];
    shown += kHexDigits[byte & 0xF];
  }
  return shown;
}

}  // namespace client
