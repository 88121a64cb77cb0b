// ParseJson: the structure level of the lenient reader.
//
// Nesting is handled with explicit stacks on the heap, never by recursion, so a line of 100,000
// opening brackets costs memory in proportion to its length and no call stack; there is no depth
// limit. While a container is open its finished elements wait on the pending stack; when it
// closes they are copied to the arena in one piece, so each container is one contiguous array.
#include <memory>
#include <unordered_map>
#include <vector>

#include "protocol/json_document.h"
#include "protocol/json_reader.h"
#include "protocol/json_scanner.h"

namespace protocol {
namespace {

struct OpenFrame {
  std::size_t firstPending;  // this container's first element on the pending stack
  JsonContext context;
};

// The stacks are kept from parse to parse, so a steady stream of lines allocates none. A
// hostile line may have grown them; they are let go of after it.
struct ParseStacks {
  std::vector<JsonMember> pending;
  std::vector<OpenFrame> frames;

  void Reset() {
    constexpr std::size_t kKeptCapacity = 1024;
    pending.clear();
    frames.clear();
    if (pending.capacity() > kKeptCapacity) std::vector<JsonMember>().swap(pending);
    if (frames.capacity() > kKeptCapacity) std::vector<OpenFrame>().swap(frames);
  }
};

// A later member of the same name replaces the value of the earlier one, which keeps its place.
// Returns the number of members left at the front of the range.
std::size_t MergeRepeatedNames(JsonMember* members, std::size_t count) {
  constexpr std::size_t kLinearLimit = 32;  // a handful of names compare faster than they hash
  std::size_t kept = 0;
  if (count <= kLinearLimit) {
    for (std::size_t i = 0; i < count; ++i) {
      JsonMember* earlier = members;
      while (earlier != members + kept && earlier->name != members[i].name) ++earlier;
      if (earlier != members + kept) {
        earlier->value = members[i].value;
      } else {
        members[kept++] = members[i];
      }
    }
    return kept;
  }
  std::unordered_map<std::u16string_view, std::size_t> index_of;
  index_of.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto [slot, added] = index_of.try_emplace(members[i].name, kept);
    if (added) {
      members[kept++] = members[i];
    } else {
      members[slot->second].value = members[i].value;
    }
  }
  return kept;
}

class JsonParser {
 public:
  JsonParser(char16_t* begin, char16_t* end, JsonArena& arena, ParseStacks& stacks)
      : scanner_(begin, end), arena_(arena), pending_(stacks.pending), frames_(stacks.frames) {}

  bool Parse(JsonValue& root);
  const JsonParseError& Error() const { return error_; }

 private:
  // What follows a step: a finished value, or an open container awaiting its next value.
  enum class Step : std::uint8_t { kValue, kAwaitValue, kFailed };

  Step BeginValue(JsonValue& value);
  Step Open(JsonContext context, JsonValue& value);
  Step NextInContainer(JsonValue& value);
  Step AfterElement(JsonValue& value);
  void Store(const JsonValue& value);
  JsonValue Close();
  bool SkipSpace() {
    switch (scanner_.SkipSpace()) {
      case JsonScanner::Space::kOk: return true;
      case JsonScanner::Space::kUnfinishedComment: return Refuse(JsonRefusal::kUnfinished);
      case JsonScanner::Space::kStraySlash: return Refuse(JsonRefusal::kStraySlash);
    }
    return false;
  }
  bool Refuse(JsonRefusal why) {
    error_ = {why, scanner_.Offset()};
    return false;
  }
  Step Failed(JsonRefusal why) {
    Refuse(why);
    return Step::kFailed;
  }
  // The scanner said why it refused.
  Step ScannerFailed() { return Failed(scanner_.Refusal()); }
  JsonContext Context() const { return frames_.empty() ? JsonContext::kTopLevel : frames_.back().context; }

  JsonScanner scanner_;
  JsonArena& arena_;
  std::vector<JsonMember>& pending_;
  std::vector<OpenFrame>& frames_;
  JsonParseError error_;
};

bool JsonParser::Parse(JsonValue& root) {
  for (;;) {
    JsonValue value;
    Step step = BeginValue(value);
    // Each finished value goes to its container; a container it completes goes one level up.
    while (step == Step::kValue) {
      if (frames_.empty()) {
        root = value;
        // The first complete value wins; the rest of the line is ignored, and a comment after
        // the value needs no end. A stray slash is still an error.
        if (scanner_.SkipSpace() == JsonScanner::Space::kStraySlash) return Refuse(JsonRefusal::kStraySlash);
        return true;
      }
      Store(value);
      step = AfterElement(value);
    }
    if (step == Step::kFailed) return false;
  }
}

JsonParser::Step JsonParser::BeginValue(JsonValue& value) {
  if (!SkipSpace()) return Step::kFailed;
  // A ( where a value should begin is skipped.
  while (!scanner_.AtEnd() && scanner_.Peek() == u'(') {
    scanner_.Advance();
    if (!SkipSpace()) return Step::kFailed;
  }
  if (scanner_.AtEnd()) {
    if (!frames_.empty()) return Failed(JsonRefusal::kUnfinished);
    value = JsonValue::String({});  // an empty or blank line reads as empty text
    return Step::kValue;
  }
  switch (scanner_.Peek()) {
    case u'[': scanner_.Advance(); return Open(JsonContext::kArray, value);
    case u'{': scanner_.Advance(); return Open(JsonContext::kObject, value);
    case u'"':
    case u'\'': {
      std::u16string_view text;
      if (!scanner_.ReadQuoted(text)) return ScannerFailed();
      value = JsonValue::String(text);
      return Step::kValue;
    }
    case u'-':
    case u'0':
    case u'1':
    case u'2':
    case u'3':
    case u'4':
    case u'5':
    case u'6':
    case u'7':
    case u'8':
    case u'9': return scanner_.ReadNumberOrWord(Context(), value) ? Step::kValue : ScannerFailed();
    default: return scanner_.ReadWord(Context(), value) ? Step::kValue : ScannerFailed();
  }
}

JsonParser::Step JsonParser::Open(JsonContext context, JsonValue& value) {
  frames_.push_back({pending_.size(), context});
  return NextInContainer(value);
}

// After an opening bracket or a comma: the closing bracket (an empty container or a trailing
// comma) or the next element, which in an object starts with its name.
JsonParser::Step JsonParser::NextInContainer(JsonValue& value) {
  if (!SkipSpace()) return Step::kFailed;
  if (scanner_.AtEnd()) return Failed(JsonRefusal::kUnfinished);
  const bool is_object = frames_.back().context == JsonContext::kObject;
  if (scanner_.Peek() == (is_object ? u'}' : u']')) {
    scanner_.Advance();
    value = Close();
    return Step::kValue;
  }
  if (is_object) {
    std::u16string_view name;
    if (!scanner_.ReadName(name)) return ScannerFailed();
    pending_.push_back({name, JsonValue()});
  }
  return Step::kAwaitValue;
}

// After an element: a comma, or the closing bracket. Anything else is a missing comma.
JsonParser::Step JsonParser::AfterElement(JsonValue& value) {
  if (!SkipSpace()) return Step::kFailed;
  if (scanner_.AtEnd()) return Failed(JsonRefusal::kUnfinished);
  const char16_t closer = frames_.back().context == JsonContext::kObject ? u'}' : u']';
  const char16_t c = scanner_.Peek();
  if (c == u',') {
    scanner_.Advance();
    return NextInContainer(value);
  }
  if (c == closer) {
    scanner_.Advance();
    value = Close();
    return Step::kValue;
  }
  return Failed(JsonRefusal::kMissingComma);
}

void JsonParser::Store(const JsonValue& value) {
  if (frames_.back().context == JsonContext::kObject) {
    pending_.back().value = value;  // its name was pushed when the name was read
  } else {
    pending_.push_back({{}, value});
  }
}

JsonValue JsonParser::Close() {
  const OpenFrame frame = frames_.back();
  frames_.pop_back();
  JsonMember* const first = pending_.data() + frame.firstPending;
  std::size_t count = pending_.size() - frame.firstPending;
  JsonValue container;
  if (frame.context == JsonContext::kObject) {
    count = MergeRepeatedNames(first, count);
    container = JsonValue::Object(arena_.Copy(first, count), count);
  } else {
    JsonValue* elements = count == 0 ? nullptr : arena_.AllocateArray<JsonValue>(count);
    for (std::size_t i = 0; i < count; ++i) new (elements + i) JsonValue(first[i].value);
    container = JsonValue::Array(elements, count);
  }
  pending_.resize(frame.firstPending);
  return container;
}

ParseStacks& ThreadStacks() {
  thread_local ParseStacks stacks;
  return stacks;
}

}  // namespace

JsonRef ParseJson(std::u16string_view line, JsonParseError* error) {
  line = line.substr(0, line.find(u'\0'));
  auto document = std::make_shared<JsonDocument>();
  char16_t* const text = document->arena.Copy(line.data(), line.size());

  ParseStacks& stacks = ThreadStacks();
  struct ResetAfterwards {
    ParseStacks& stacks;
    ~ResetAfterwards() { stacks.Reset(); }
  } reset{stacks};
  JsonParser parser(text, text + line.size(), document->arena, stacks);
  if (!parser.Parse(document->root)) {
    if (error != nullptr) *error = parser.Error();
    return nullptr;
  }
  if (error != nullptr) *error = {};
  return JsonRef(document, &document->root);
}

}  // namespace protocol
