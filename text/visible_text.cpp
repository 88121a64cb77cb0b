#include "text/visible_text.h"

#include "text/unicode_categories.h"

namespace text {
namespace {

// The length of the well-formed UTF-8 character at the start of `bytes`, with its code point in
// `code`; 0 when the first byte starts none (a stray continuation byte, an overlong form, a
// surrogate, a value beyond U+10FFFF, a character cut short).
std::size_t CharacterLength(std::string_view bytes, char32_t& code) {
  const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // shorter forms are overlong
    if (lead == 0xED) high = 0x9F;  // U+D800-U+DFFF are surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  if (bytes.size() < length || byte(1) < low || byte(1) > high) return 0;
  code = lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    code = code << 6 | (byte(i) & 0x3F);
  }
  return length;
}

void AppendHex(std::string& out, std::string_view bytes) {
  constexpr char kHexDigits[] = "0123456789abcdef";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xF];
  }
}

// Appends what `utf8` shows, character by character, until the next would take the bytes read
// past `most_bytes`; returns the bytes read.
std::size_t AppendVisible(std::string& out, std::string_view utf8, std::size_t most_bytes) {
  std::size_t at = 0;
  while (at < utf8.size()) {
    char32_t code = 0;
    const std::size_t length = CharacterLength(utf8.substr(at), code);
    const std::size_t taken = length == 0 ? 1 : length;
    if (at + taken > most_bytes) break;
    const std::string_view character = utf8.substr(at, taken);
    if (length == 0 || IsControlCode(code)) {
      AppendHex(out, character);
    } else {
      out += character;
    }
    at += taken;
  }
  return at;
}

}  // namespace

std::string EscapeControlCharacters(std::string_view utf8) {
  std::string shown;
  shown.reserve(utf8.size());
  AppendVisible(shown, utf8, utf8.size());
  return shown;
}

std::string QuotedText(std::string_view utf8) {
  std::string quoted = "\"";
  const std::size_t read = AppendVisible(quoted, utf8, kMostQuotedBytes);
  if (read < utf8.size()) quoted += "...";
  quoted += '"';
  return quoted;
}

}  // namespace text
