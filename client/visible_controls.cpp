#include "visible_controls.h"

#include <algorithm>

#include "text/unicode_categories.h"

namespace client {
namespace {

// The raw byte value, not the Windows-1252 character: a terminal that honours 8-bit controls
// reads 0x80-0x9F as C1 whatever the code page makes of them.
bool IsControl(char c) { return text::IsControlCode(static_cast<unsigned char>(c)); }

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
