/*
 * Converts text between UTF-16, Windows-1252 and UTF-8. The Windows-1252 directions are table
 * lookups: the forward table and the three reverse blocks are all built at compile time from
 * kHighControls, so an edit there changes both directions together. The UTF-8 directions go
 * through one code point at a time. Bad or unmappable input raises no error: it becomes '?' in
 * Windows-1252 and U+FFFD in the Unicode forms.
 */
#include "codepage.h"

#include <array>
#include <cstdint>

#include "text/utf8_character.h"

namespace text {
namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F. The five bytes it leaves undefined
// (0x81 0x8D 0x8F 0x90 0x9D) keep the value of the C1 control character, as Windows maps them.
constexpr std::array<char16_t, 32> kHighControls = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};

constexpr char16_t kReplacement = u'\uFFFD';
constexpr char kDefaultChar = '?';

constexpr std::array<char16_t, 256> MakeToUtf16() {
  std::array<char16_t, 256> table{};
  for (int byte = 0; byte < 256; ++byte) table[byte] = static_cast<char16_t>(byte);
  // Overwrites part of the identity laid down above, so it must run second: 0x80 becomes U+20AC,
  // while 0x81 gets U+0081 back.
  for (int i = 0; i < 32; ++i) table[0x80 + i] = kHighControls[i];
  return table;
}
constexpr auto kToUtf16 = MakeToUtf16();

// The reverse direction as three flat tables: every unit Windows-1252 can encode lies in
// U+0000-U+00FF, U+0100-U+02FF or U+2000-U+21FF; everything else is the default character.
// Unmapped slots hold '?' already, so a lookup is the whole conversion.
struct ReverseBlock {
  // The unit that bytes[0] stands for. ToCodePageUnit subtracts the same start as a literal, so
  // the two must change together.
  char16_t first;
  std::array<char, 0x200> bytes;
};

constexpr ReverseBlock MakeReverseBlock(char16_t first, bool identity_outside_high_controls) {
  ReverseBlock block{first, {}};
  for (auto& byte : block.bytes) byte = kDefaultChar;
  if (identity_outside_high_controls) {
    for (int unit = 0; unit < 0x100; ++unit) {
      // 0x80-0x9F stay '?' here; the loop below then fills just the five slots whose control
      // character maps to itself, so U+0081 gives 0x81 but U+0080 gives '?'.
      if (unit < 0x80 || unit >= 0xA0) block.bytes[unit] = static_cast<char>(unit);
    }
  }
  for (int i = 0; i < 32; ++i) {
    const char16_t unit = kHighControls[i];
    // Keeps only the units that fall in this block: U+20AC, entry 0, puts 0x80 in slot 0xAC of
    // kPunctuation, and the other two blocks pass it over.
    if (unit >= first && unit < first + 0x200) {
      block.bytes[unit - first] = static_cast<char>(0x80 + i);
    }
  }
  return block;
}
constexpr ReverseBlock kLatin = MakeReverseBlock(0x0000, true);  // also U+0100-U+01FF
constexpr ReverseBlock kSpacingModifiers = MakeReverseBlock(0x0200, false);
constexpr ReverseBlock kPunctuation = MakeReverseBlock(0x2000, false);

inline char ToCodePageUnit(char16_t unit) {
  if (unit < 0x200) return kLatin.bytes[unit];
  if (unit < 0x400) return kSpacingModifiers.bytes[unit - 0x200];
  if (unit >= 0x2000 && unit < 0x2200) return kPunctuation.bytes[unit - 0x2000];
  return kDefaultChar;
}

inline bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Doesn't check for surrogates; ToUtf8 replaces lone ones before calling. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

void AppendUtf16(std::u16string& out, char32_t code_point) {
  if (code_point < 0x10000) {
    out.push_back(static_cast<char16_t>(code_point));
  } else {
    // What is left fits in 20 bits, ten for each half: U+1F600 leaves 0xF600, which gives 0xD83D
    // and 0xDE00.
    code_point -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 | (code_point >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 | (code_point & 0x3FF)));
  }
}

}  // namespace

std::string ToCodePage(std::u16string_view text) {
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // Skips the second half so that a pair costs one '?': the first half lies outside all three
    // blocks and already yields it.
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
    out[length++] = ToCodePageUnit(unit);
  }
  out.resize(length);
  return out;
}

std::u16string FromCodePage(std::string_view bytes) {
  std::u16string out(bytes.size(), u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Without the cast, a signed char would turn bytes from 0x80 up into negative indexes.
    out[i] = kToUtf16[static_cast<unsigned char>(bytes[i])];
  }
  return out;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      const char32_t code_point = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      AppendUtf8(out, code_point);
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

// Each maximal ill-formed subsequence becomes one U+FFFD, the practice Unicode recommends, so
// a truncated sequence costs one replacement and never swallows the valid byte after it.
std::u16string FromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // The loop condition keeps this view non-empty, as FirstUtf8Character requires. The length it
    // returns is at least 1 even for bad bytes, so the loop always moves on.
    const Utf8Character character = FirstUtf8Character(text.substr(i));
    if (character.wellFormed) {
      AppendUtf16(out, character.code);
    } else {
      out.push_back(kReplacement);
    }
    i += character.length;
  }
  return out;
}

std::u16string_view Utf16Prefix(std::u16string_view text, std::size_t max_units) {
  if (text.size() <= max_units) return text;
  std::size_t length = max_units;
  // Only the last unit kept matters: with a pair in units 1 and 2 and max_units 2, unit 1 is a
  // first half, so one unit remains. A lone first half at the cut is dropped too.
  if (length > 0 && IsHighSurrogate(text[length - 1])) --length;
  return text.substr(0, length);
}

}  // namespace text
