#pragma once

#include <cstddef>
#include <string_view>

namespace text {

// What starts `bytes` (not empty) in UTF-8: a well-formed character, its code point and length;
// or bytes that start none (a stray continuation byte, an overlong form, a surrogate, a value
// beyond U+10FFFF, a character cut short), whose length is then that of the maximal ill-formed
// subpart Unicode replaces with one U+FFFD: the lead and the continuation bytes that still fit it.
struct Utf8Character {
  char32_t code = 0;
  std::size_t length = 1;
  bool wellFormed = false;
};

inline Utf8Character FirstUtf8Character(std::string_view bytes) {
  const unsigned char lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t trailing = 0;
  char32_t code = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the first continuation byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    trailing = 1;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trailing = 2;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trailing = 3;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return {};
  }
  for (std::size_t k = 1; k <= trailing; ++k) {
    const unsigned char next = k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0;
    if (k >= bytes.size() || next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return {0, k, false};
    code = (code << 6) | (next & 0x3F);
  }
  return {code, trailing + 1, true};
}

}  // namespace text
