#pragma once

// The token level of the lenient reader: whitespace and comments, strings, member names, numbers
// and words. It works on the parse's own copy of the line, so strings with escapes are decoded in
// place (a decoded string is never longer than its source) and every text is a view into it.
#include <cstdint>
#include <string_view>

#include "protocol/json_number.h"
#include "protocol/json_reader.h"
#include "protocol/json_value.h"

namespace protocol {

// Where a value stands decides where a bare word ends.
enum class JsonContext : std::uint8_t { kTopLevel, kArray, kObject };

class JsonScanner {
 public:
  enum class Space : std::uint8_t { kOk, kUnfinishedComment, kStraySlash };

  JsonScanner(char16_t* begin, char16_t* end) : begin_(begin), p_(begin), end_(end) {}

  // Why the last read that returned false refused, and where the scanner stood then.
  JsonRefusal Refusal() const { return refusal_; }
  std::size_t Offset() const { return static_cast<std::size_t>(p_ - begin_); }

  bool AtEnd() const { return p_ == end_; }
  char16_t Peek() const { return *p_; }
  void Advance() { ++p_; }

  // Skips whitespace (space, tab, CR, LF, form feed, backspace) and comments.
  Space SkipSpace();
  // A string whose opening quote (" or ') is next. False when unfinished or on a bad escape.
  bool ReadQuoted(std::u16string_view& text);
  // A member name, quoted or not, and the colon after it. False when there is none.
  bool ReadName(std::u16string_view& name);
  // A value that begins with a minus sign or a digit: a number, or a bare word when the number
  // is malformed or out of range. False when a bare word runs off the end of a container.
  bool ReadNumberOrWord(JsonContext context, JsonValue& value);
  // A value that begins with any other character: null, true, false or a bare word.
  bool ReadWord(JsonContext context, JsonValue& value);

 private:
  bool MatchLiteral(std::u16string_view literal);
  bool ReadBareWord(char16_t* start, JsonContext context, JsonValue& value);
  bool ReadHex(int digits, char16_t& unit);
  bool Refuse(JsonRefusal why) {
    refusal_ = why;
    return false;
  }

  char16_t* begin_;
  char16_t* p_;
  char16_t* end_;
  JsonRefusal refusal_ = JsonRefusal::kNone;
};

namespace json_scanner_detail {

inline bool IsSpace(char16_t c) {
  constexpr std::uint64_t kSpaces =
      (1ull << u' ') | (1ull << u'\t') | (1ull << u'\r') | (1ull << u'\n') | (1ull << u'\f') | (1ull << u'\b');
  return c <= u' ' && ((kSpaces >> c) & 1) != 0;
}

// null, true and false count only as whole words: "nullable" is a bare word.
inline bool EndsLiteral(char16_t c) { return IsSpace(c) || c == u',' || c == u']' || c == u'}' || c == u'/'; }

// An unquoted member name may not begin with these (whitespace is skipped before a name, and a
// quote begins a quoted one, so only the punctuation is ever seen here).
inline bool ForbidsNameStart(char16_t c) {
  switch (c) {
    case u'\0':
    case u'\b':
    case u'\t':
    case u'\n':
    case u'\f':
    case u'\r':
    case u' ':
    case u'"':
    case u'(':
    case u')':
    case u',':
    case u'.':
    case u':':
    case u'[':
    case u']':
    case u'{':
    case u'}': return true;
    default: return false;
  }
}

}  // namespace json_scanner_detail

inline JsonScanner::Space JsonScanner::SkipSpace() {
  using json_scanner_detail::IsSpace;
  for (;;) {
    while (p_ != end_ && IsSpace(*p_)) ++p_;
    if (p_ == end_ || *p_ != u'/') return Space::kOk;
    if (end_ - p_ < 2) return Space::kStraySlash;
    const std::u16string_view rest(p_ + 2, static_cast<std::size_t>(end_ - p_ - 2));
    if (p_[1] == u'*') {
      const std::size_t close = rest.find(u"*/");
      if (close == std::u16string_view::npos) {
        p_ = end_;
        return Space::kUnfinishedComment;
      }
      p_ += 2 + close + 2;
    } else if (p_[1] == u'/') {
      const std::size_t line_end = rest.find(u'\n');
      p_ = line_end == std::u16string_view::npos ? end_ : p_ + 2 + line_end + 1;
    } else {
      return Space::kStraySlash;
    }
  }
}

// Leaves the scanner at the first digit when they are not all there, so that a refusal points at
// the escape's digits.
inline bool JsonScanner::ReadHex(int digits, char16_t& unit) {
  if (end_ - p_ < digits) return false;
  unsigned value = 0;
  for (int i = 0; i < digits; ++i) {
    const char16_t c = p_[i];
    unsigned digit;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else if (c >= u'A' && c <= u'F') {
      digit = c - u'A' + 10;
    } else {
      return false;
    }
    value = value * 16 + digit;
  }
  p_ += digits;
  unit = static_cast<char16_t>(value);
  return true;
}

inline bool JsonScanner::ReadQuoted(std::u16string_view& text) {
  const char16_t quote = *p_++;
  char16_t* const start = p_;
  while (p_ != end_ && *p_ != quote && *p_ != u'\\') ++p_;
  if (p_ == end_) return Refuse(JsonRefusal::kUnfinished);
  if (*p_ == quote) {
    text = {start, static_cast<std::size_t>(p_ - start)};
    ++p_;
    return true;
  }

  // Escapes: decode in place behind the read position.
  char16_t* out = p_;
  while (p_ != end_) {
    const char16_t c = *p_++;
    if (c == quote) {
      text = {start, static_cast<std::size_t>(out - start)};
      return true;
    }
    if (c != u'\\') {
      *out++ = c;
      continue;
    }
    if (p_ == end_) return Refuse(JsonRefusal::kUnfinished);
    char16_t unit = *p_++;
    switch (unit) {
      case u'b': unit = u'\b'; break;
      case u'f': unit = u'\f'; break;
      case u'n': unit = u'\n'; break;
      case u'r': unit = u'\r'; break;
      case u't': unit = u'\t'; break;
      // \u gives the UTF-16 unit as written; surrogates are not paired or checked.
      case u'u':
        if (!ReadHex(4, unit)) return Refuse(JsonRefusal::kBadEscape);
        break;
      case u'x':
        if (!ReadHex(2, unit)) return Refuse(JsonRefusal::kBadEscape);
        break;
      default: break;  // a backslash before any other character stands for that character
    }
    *out++ = unit;
  }
  return Refuse(JsonRefusal::kUnfinished);
}

inline bool JsonScanner::ReadName(std::u16string_view& name) {
  const char16_t c = *p_;
  if (c == u'"' || c == u'\'') {
    if (!ReadQuoted(name)) return false;
    switch (SkipSpace()) {
      case Space::kOk: break;
      case Space::kUnfinishedComment: return Refuse(JsonRefusal::kUnfinished);
      case Space::kStraySlash: return Refuse(JsonRefusal::kStraySlash);
    }
    if (p_ == end_) return Refuse(JsonRefusal::kUnfinished);
    if (*p_ != u':') return Refuse(JsonRefusal::kMissingColon);
    ++p_;
    return true;
  }
  if (json_scanner_detail::ForbidsNameStart(c)) return Refuse(JsonRefusal::kNoName);
  // An unquoted name runs to the next colon, spaces and all: {Type : 1} names "Type ".
  const std::u16string_view rest(p_, static_cast<std::size_t>(end_ - p_));
  const std::size_t colon = rest.find(u':');
  if (colon == std::u16string_view::npos) return Refuse(JsonRefusal::kMissingColon);
  name = rest.substr(0, colon);
  p_ += colon + 1;
  return true;
}

inline bool JsonScanner::MatchLiteral(std::u16string_view literal) {
  const auto available = static_cast<std::size_t>(end_ - p_);
  if (available < literal.size()) return false;
  if (std::u16string_view(p_, literal.size()) != literal) return false;
  if (available > literal.size() && !json_scanner_detail::EndsLiteral(p_[literal.size()])) {
    return false;
  }
  p_ += literal.size();
  return true;
}

inline bool JsonScanner::ReadWord(JsonContext context, JsonValue& value) {
  if (MatchLiteral(u"null")) {
    value = JsonValue();
  } else if (MatchLiteral(u"true")) {
    value = JsonValue::Boolean(true);
  } else if (MatchLiteral(u"false")) {
    value = JsonValue::Boolean(false);
  } else {
    return ReadBareWord(p_, context, value);
  }
  return true;
}

inline bool JsonScanner::ReadNumberOrWord(JsonContext context, JsonValue& value) {
  char16_t* const start = p_;
  while (p_ != end_ && IsNumberChar(*p_)) ++p_;
  if (const auto number = ReadNumberToken({start, static_cast<std::size_t>(p_ - start)})) {
    value = *number;
    return true;
  }
  return ReadBareWord(start, context, value);
}

// A bare word runs to the comma or closing bracket of its array, the comma or closing brace of
// its object, or at the top level to the end of the line; trailing spaces are not part of it. A
// container whose bare word runs off the end of the text is unfinished.
inline bool JsonScanner::ReadBareWord(char16_t* start, JsonContext context, JsonValue& value) {
  char16_t* stop = start;
  switch (context) {
    case JsonContext::kTopLevel:
      while (stop != end_ && *stop != u'\r' && *stop != u'\n') ++stop;
      break;
    case JsonContext::kArray:
      while (stop != end_ && *stop != u',' && *stop != u']') ++stop;
      if (stop == end_) return Refuse(JsonRefusal::kUnfinished);
      break;
    case JsonContext::kObject:
      while (stop != end_ && *stop != u',' && *stop != u'}') ++stop;
      if (stop == end_) return Refuse(JsonRefusal::kUnfinished);
      break;
  }
  char16_t* last = stop;
  while (last != start && last[-1] == u' ') --last;
  value = JsonValue::String({start, static_cast<std::size_t>(last - start)});
  p_ = stop;
  return true;
}

}  // namespace protocol
