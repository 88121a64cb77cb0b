/*
 * Reads and writes the one-line JSON objects a recording is made of. ParseRecordLine runs a Parser
 * once over the text: it moves a single position forward, stores each member as a Field and stops
 * at the first fault, which it reports with a column. RecordLine's getters then look fields up by
 * name and type. In the other direction LineWriter appends fields to one growing text and Finish
 * closes it; AppendEscaped writes bytes in the form that Parser's String turns back into the same
 * bytes.
 */
#include "record/record_line.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <numeric>

namespace record {

// The pointer leads into fields, so it holds only while they stay unchanged. Parser refuses
// repeated names, so in a parsed line the first match is the sole one.
const FieldValue* RecordLine::Find(std::string_view name) const {
  for (const Field& field : fields) {
    if (field.name == name) return &field.value;
  }
  return nullptr;
}

// A missing field and one of another type both give nothing; Find tells the two apart where that
// matters.
std::optional<std::int64_t> RecordLine::Integer(std::string_view name) const {
  const FieldValue* value = Find(name);
  if (value == nullptr || !std::holds_alternative<std::int64_t>(*value)) return std::nullopt;
  return std::get<std::int64_t>(*value);
}

std::optional<bool> RecordLine::Boolean(std::string_view name) const {
  const FieldValue* value = Find(name);
  if (value == nullptr || !std::holds_alternative<bool>(*value)) return std::nullopt;
  return std::get<bool>(*value);
}

std::optional<std::string> RecordLine::Text(std::string_view name) const {
  const FieldValue* value = Find(name);
  if (value == nullptr || !std::holds_alternative<std::string>(*value)) return std::nullopt;
  return std::get<std::string>(*value);
}

// False for a missing field as well: a null has to be written out to count.
bool RecordLine::IsNull(std::string_view name) const {
  const FieldValue* value = Find(name);
  return value != nullptr && std::holds_alternative<Null>(*value);
}

namespace {

// Good for one Parse: the position and the fields gathered are never reset, and success moves the
// line out. The text is only viewed, so it must outlive the parser.
class Parser {
 public:
  Parser(std::string_view text, std::size_t most_members) : text_(text), most_members_(most_members) {}

  ParsedLine Parse() {
    SkipSpace();
    if (!Take('{')) return Fail("a line must be one JSON object");
    SkipSpace();
    if (!Take('}')) {
      while (true) {
        SkipSpace();
        std::string name;
        if (!String(name)) return Fail(error_.empty() ? "a member name must be a string" : error_);
        // Checked before the field is stored, so a line with too many members costs no more than
        // the limit: at 64, the 65th name is refused.
        if (line_.fields.size() == most_members_) {
          return Fail(Join({"more than ", std::to_string(most_members_), " members, which no recording's line has"}));
        }
        // Taken in before its value, so that a name given twice is found however the line goes on.
        line_.fields.push_back({std::move(name), Null{}});
        // Grows in step with fields, so that RepeatedName can use one index for both.
        name_ends_.push_back(at_);
        SkipSpace();
        if (!Take(':')) return Fail("':' expected after a member name");
        SkipSpace();
        if (!Value(line_.fields.back().value)) return Fail(error_);
        SkipSpace();
        // After a comma the loop needs another name, which refuses a trailing comma as in
        // {"a":1,}.
        if (Take(',')) continue;
        if (Take('}')) break;
        return Fail("',' or '}' expected");
      }
    }
    SkipSpace();
    if (at_ != text_.size()) return Fail("text after the object");
    if (const std::optional<std::size_t> again = FirstRepeatedName()) return RepeatedName(*again);
    return {std::move(line_), {}};
  }

 private:
  // The first fault of the line: a name given twice before `at_` comes first.
  ParsedLine Fail(const std::string& why) {
    if (const std::optional<std::size_t> again = FirstRepeatedName()) return RepeatedName(*again);
    return {std::nullopt, Join({why, " (column ", std::to_string(at_ + 1), ")"})};
  }

  ParsedLine RepeatedName(std::size_t member) const {
    return {std::nullopt, Join({"member \"", Printable(line_.fields[member].name), "\" appears twice (column ",
                                std::to_string(name_ends_[member] + 1), ")"})};
  }

  // The first member, in the order of the line, whose name a member before it has. Sorted rather
  // than looked up among the members before each, which would take time growing with the square
  // of their number.
  std::optional<std::size_t> FirstRepeatedName() const {
    // For the names b, a, b, a the sorted order is 1, 3, 0, 2. The neighbours 1, 3 and 0, 2 match,
    // which makes members 3 and 2 repeats, and 2 is returned as the earlier in the line.
    const std::vector<Field>& fields = line_.fields;
    std::vector<std::size_t> order(fields.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable, so equal names keep the order of the line and the right-hand one of a matching pair
    // is the repeat.
    std::stable_sort(order.begin(), order.end(),
                     [&fields](std::size_t a, std::size_t b) { return fields[a].name < fields[b].name; });
    std::optional<std::size_t> first;
    for (std::size_t i = 1; i < order.size(); ++i) {
      if (fields[order[i]].name == fields[order[i - 1]].name && (!first || order[i] < *first)) first = order[i];
    }
    return first;
  }

  // Cuts the name to 40 bytes and masks the unprintable ones, as it goes into an error message.
  static std::string Printable(std::string_view name) {
    std::string shown;
    for (const char c : name.substr(0, 40)) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
    return shown;
  }

  bool Take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  void SkipSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r')) ++at_;
  }

  // Near the end of the text substr gives a shorter piece, which simply does not match. Letters
  // after the word are left unread: "truer" passes here and fails in Parse, which wants ',' or '}'
  // next.
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool Value(FieldValue& value) {
    if (at_ >= text_.size()) {
      error_ = "a value expected";
      return false;
    }
    const char c = text_[at_];
    if (c == '"') {
      std::string text;
      if (!String(text)) return false;
      value = std::move(text);
      return true;
    }
    if (Word("true")) {
      value = true;
      return true;
    }
    if (Word("false")) {
      value = false;
      return true;
    }
    if (Word("null")) {
      value = Null{};
      return true;
    }
    if (c == '-' || (c >= '0' && c <= '9')) return Number(value);
    error_ = "a value must be a string, a whole number, true, false or null";
    return false;
  }

  bool Number(FieldValue& value) {
    const std::size_t start = at_;
    if (text_[at_] == '-') ++at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    std::int64_t number = 0;
    // Covers a lone '-', which has no digits, and values beyond 64 bits, which from_chars reports
    // as out of range.
    const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, number);
    if (error != std::errc() || end != text_.data() + at_) {
      error_ = "a number must be whole and fit in 64 bits";
      return false;
    }
    // The digits of 1.5 end at the point and parse as 1, so the fraction or exponent has to be
    // looked for separately.
    if (at_ < text_.size() && (text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E')) {
      error_ = "a number must be whole";
      return false;
    }
    value = number;
    return true;
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Appends to out, which callers pass in empty. On failure out may hold part of the string, and
  // error_ says why.
  bool String(std::string& out) {
    if (!Take('"')) {
      error_ = "a string expected";
      return false;
    }
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
        error_ = "a string holds printable ASCII only, other bytes as \\u00HH";
        return false;
      }
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) break;
      const char escape = text_[at_++];
      switch (escape) {
        case '"': out += '"'; continue;
        case '\\': out += '\\'; continue;
        case '/': out += '/'; continue;
        case 'b': out += '\b'; continue;
        case 'f': out += '\f'; continue;
        case 'n': out += '\n'; continue;
        case 'r': out += '\r'; continue;
        case 't': out += '\t'; continue;
        case 'u': {
          // This break leaves the switch only; the one below it then leaves the loop, and the
          // string is reported as not closed.
          if (at_ + 4 > text_.size()) break;
          int code = 0;
          for (int i = 0; i < 4; ++i) {
            const int digit = HexDigit(text_[at_ + static_cast<std::size_t>(i)]);
            if (digit < 0) {
              error_ = "\\u needs four hex digits";
              return false;
            }
            code = code * 16 + digit;
          }
          at_ += 4;
          if (code > 0xFF) {
            error_ = "a string's characters are bytes: \\u0000 to \\u00ff";
            return false;
          }
          out += static_cast<char>(code);
          continue;
        }
        default: error_ = "unknown escape in a string"; return false;
      }
      break;
    }
    error_ = "a string is not closed";
    return false;
  }

  std::string_view text_;
  std::size_t most_members_;
  std::size_t at_ = 0;
  std::string error_;
  RecordLine line_;
  // Where each member's name ends in the text.
  std::vector<std::size_t> name_ends_;
};

}  // namespace

ParsedLine ParseRecordLine(std::string_view text, std::size_t most_members) {
  return Parser(text, most_members).Parse();
}

std::string Join(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (const std::string_view part : parts) size += part.size();
  std::string text;
  text.reserve(size);
  for (const std::string_view part : parts) text += part;
  return text;
}

void AppendEscaped(std::string& out, std::string_view bytes) {
  constexpr char kHex[] = "0123456789abcdef";
  // Works whether char is signed or not: the byte 0xE9 is either negative, and so below 0x20, or
  // above 0x7F.
  const auto plain = [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; };
  while (!bytes.empty()) {
    // Most of what a server sends is plain text: appended a run at a time.
    std::size_t run = 0;
    while (run < bytes.size() && plain(bytes[run])) ++run;
    out.append(bytes.data(), run);
    bytes.remove_prefix(run);
    // The run may have used up the bytes, and front() needs at least one.
    if (bytes.empty()) return;
    const char c = bytes.front();
    bytes.remove_prefix(1);
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
}

void LineWriter::Name(std::string_view name) {
  // text_ starts as "{", so a size of 1 means no field yet and no comma.
  if (text_.size() > 1) text_ += ',';
  text_ += '"';
  AppendEscaped(text_, name);
  text_ += "\":";
}

LineWriter& LineWriter::Add(std::string_view name, std::int64_t value) {
  Name(name);
  // Room enough: the longest 64-bit value, the lowest one, takes 20 characters with its sign.
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  text_.append(digits, end);
  return *this;
}

LineWriter& LineWriter::Add(std::string_view name, bool value) {
  Name(name);
  text_ += value ? "true" : "false";
  return *this;
}

LineWriter& LineWriter::Add(std::string_view name, std::string_view bytes) {
  Name(name);
  text_ += '"';
  AppendEscaped(text_, bytes);
  text_ += '"';
  return *this;
}

LineWriter& LineWriter::AddNull(std::string_view name) {
  Name(name);
  text_ += "null";
  return *this;
}

// Moves the text out, so the writer is spent afterwards.
std::string LineWriter::Finish() {
  text_ += "}\n";
  return std::move(text_);
}

}  // namespace record
