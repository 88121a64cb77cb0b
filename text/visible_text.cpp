#include "text/visible_text.h"

#include "text/unicode_categories.h"
#include "text/utf8_character.h"

namespace text {
namespace {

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
    const Utf8Character decoded = FirstUtf8Character(utf8.substr(at));
    // Bytes that start no character are escaped one by one, each counted on its own.
    const std::size_t taken = decoded.wellFormed ? decoded.length : 1;
    if (at + taken > most_bytes) break;
    const std::string_view character = utf8.substr(at, taken);
    if (!decoded.wellFormed || IsControlCode(decoded.code)) {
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
