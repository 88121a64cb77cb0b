/*
 * Turns the lines of a recording into a checked Header and Events, and refuses the recording at
 * its first fault with that line's number. RecordingReader pulls one line at a time from its
 * LineSource; ReadHeader has to run first, since the version it stores decides which fields later
 * lines are read by. Next parses a line, fills the Event through a LineReader, has CheckOrder
 * compare it with the time, read and frame number of earlier lines, and then moves those marks on.
 * ReadRecording gathers a whole text this way, while RecordingLengthMs parses the last line alone.
 */
#include "record/recording.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>
#include <vector>

#include "record/address_list.h"
#include "record/record_line.h"
#include "record/window_roles.h"

namespace record {
namespace {

using InputKind = platform::WindowInput::Kind;

// Read in both directions, by ReadEvent from name to kind and by KindName from kind to name. The
// size must match the rows: too large a size would leave entries with an empty name, which an
// empty "k" would match.
constexpr std::array<std::pair<EventKind, std::string_view>, 15> kKindNames{{
    {EventKind::kClock, "clock"},
    {EventKind::kWall, "wall"},
    {EventKind::kOpen, "open"},
    {EventKind::kNonBlocking, "nonblock"},
    {EventKind::kConnect, "connect"},
    {EventKind::kSend, "send"},
    {EventKind::kPeek, "peek"},
    {EventKind::kReceive, "recv"},
    {EventKind::kPeer, "peer"},
    {EventKind::kProgress, "progress"},
    {EventKind::kLookup, "lookup"},
    {EventKind::kInput, "input"},
    {EventKind::kFrame, "frame"},
    {EventKind::kPicture, "picture"},
    {EventKind::kEnd, "end"},
}};

constexpr std::array<std::pair<InputKind, std::string_view>, 9> kInputNames{{
    {InputKind::kKeyDown, "key-down"},
    {InputKind::kKeyUp, "key-up"},
    {InputKind::kFocusLost, "focus-lost"},
    {InputKind::kRightClick, "right-click"},
    {InputKind::kLeftClick, "left-click"},
    {InputKind::kActivate, "activate"},
    {InputKind::kResize, "resize"},
    {InputKind::kExpose, "expose"},
    {InputKind::kClose, "close"},
}};

// The largest coordinate and size a line may give.
constexpr std::int64_t kMostCoordinate = 1 << 20;
// The limit for "n" and "keep" of peeked and received bytes; a send's "n" has a wider range of its
// own.
constexpr std::int64_t kMostBytes = 64 * 1024;

// Why one line is refused; empty when it is fine.
class LineReader {
 public:
  // Line and error are held by reference and must outlive the reader. After a fault the getters
  // return 0, false or an empty string, so callers can read on and look at the error once at the
  // end.
  LineReader(const RecordLine& line, std::string& error) : line_(line), error_(error) {}

  // Both bounds are allowed values: for 0 to 3, 3 passes and 4 is refused. A missing field and one
  // of another type get the same message, as RecordLine::Integer gives nothing for either.
  std::int64_t Integer(std::string_view name, std::int64_t low, std::int64_t high) {
    const std::optional<std::int64_t> value = line_.Integer(name);
    if (!value) {
      Fail(Join({"\"", name, "\" must be a whole number"}));
      return 0;
    }
    if (*value < low || *value > high) {
      Fail(Join({"\"", name, "\" is out of range (", std::to_string(low), " to ", std::to_string(high), ")"}));
      return 0;
    }
    return *value;
  }

  bool Boolean(std::string_view name) {
    const std::optional<bool> value = line_.Boolean(name);
    if (!value) Fail(Join({"\"", name, "\" must be true or false"}));
    return value.value_or(false);
  }

  std::string Text(std::string_view name) {
    std::optional<std::string> value = line_.Text(name);
    if (!value) Fail(Join({"\"", name, "\" must be a string"}));
    return value ? std::move(*value) : std::string();
  }

  bool Has(std::string_view name) const { return line_.Find(name) != nullptr; }

  void Fail(std::string why) {
    // The first fault stays. A missing "address" is reported as not being a string, even though
    // the empty text returned for it then fails as an address too.
    if (error_.empty()) error_ = std::move(why);
  }

 private:
  const RecordLine& line_;
  std::string& error_;
};

// Lower case only: FrameDifference compares digests as text, where "A" and "a" would differ.
bool IsHexDigest(std::string_view text) {
  if (text.size() != 16) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Addresses as a look-up's line writes them: each one's text, separated by single spaces.
void ReadLookUp(const RecordLine& line, std::int64_t version, LineReader& reader, Event& event) {
  event.read = reader.Integer("r", 1, INT64_MAX);
  // The header's version picks the field: a list in "addresses" here, a single "address" below.
  // Both end up in event.addresses, so the rest of the program sees one form.
  if (FormatHas(version, kFormatWithAddressLists)) {
    const std::optional<std::vector<platform::IpAddress>> addresses = AddressList(reader.Text("addresses"));
    if (addresses) {
      event.addresses = *addresses;
    } else {
      reader.Fail("\"addresses\" must be IP addresses separated by single spaces");
    }
    return;
  }
  // Version 1: the name's first IPv4 address, or none.
  if (line.IsNull("address")) return;
  // A missing "address" is not null, so it comes here and is refused; a written null has returned
  // above with the addresses left empty.
  const std::optional<platform::IpAddress> address = platform::IpAddress::FromText(reader.Text("address"));
  if (!address || address->Family() != platform::AddressFamily::kIpv4) {
    reader.Fail("\"address\" must be a dotted IPv4 address or null");
    return;
  }
  event.addresses = {*address};
}

void ReadProgress(LineReader& reader, Event& event) {
  using Progress = platform::SocketCalls::ConnectProgress;
  event.value = reader.Integer("s", 0, INT64_MAX);
  const std::string state = reader.Text("state");
  if (state == "pending") {
    event.progress = Progress::kPending;
  } else if (state == "up") {
    event.progress = Progress::kUp;
  } else if (state == "failed") {
    event.progress = Progress::kFailed;
    // Zero is out of range, so a failed connect has a real error number.
    event.error = static_cast<int>(reader.Integer("e", 1, 0x7FFFFFFF));
  } else {
    reader.Fail("\"state\" must be \"pending\", \"up\" or \"failed\"");
  }
}

// The socket call's failure, when the line gives one: "e" and perhaps "nc".
bool ReadFailure(LineReader& reader, Event& event) {
  // False sends the caller on to the field of a successful result. True comes back even when "e"
  // itself is faulty, as the reader already holds that fault.
  if (!reader.Has("e")) return false;
  event.error = static_cast<int>(reader.Integer("e", 1, 0x7FFFFFFF));
  if (reader.Has("nc")) event.noConnection = reader.Boolean("nc");
  return true;
}

// Missing: "keys" null; read: its text; unreadable: "keys" null and why in "keys-error".
void ReadKeySettings(const RecordLine& line, LineReader& reader, platform::SettingsFile& settings) {
  settings.shownPath = reader.Text("keys-path");
  // A missing "keys" is not null either, so it takes this branch and Text refuses it. Null without
  // "keys-error" leaves the state at its initial value.
  if (!line.IsNull("keys")) {
    settings.state = platform::SettingsFile::State::kRead;
    settings.text = reader.Text("keys");
    if (settings.text.size() > kMostKeySettingsBytes) {
      reader.Fail(Join({"\"keys\" is longer than ", std::to_string(kMostKeySettingsBytes / 1024), " KiB"}));
    }
    if (reader.Has("keys-error")) reader.Fail("\"keys-error\" goes only with \"keys\": null");
  } else if (reader.Has("keys-error")) {
    settings.state = platform::SettingsFile::State::kUnreadable;
    settings.why = reader.Text("keys-error");
  }
}

void ReadHeader(const RecordLine& line, Header& header, std::string& error) {
  LineReader reader(line, error);
  // A missing or non-string "format" gives an empty optional, which is unequal to the name, so it
  // is refused here as well.
  if (line.Text("format") != std::string(kFormatName)) {
    error = "not a game-client recording (its first line must name the format)";
    return;
  }
  header.version = reader.Integer("version", 1, INT64_MAX);
  // A faulty version reads as 0; going on with it would choose the fields below by a version that
  // no recording has.
  if (!error.empty()) return;
  if (header.version > kFormatVersion) {
    error = Join({"made by a newer client (format version ", std::to_string(header.version), ", this client reads ",
                  std::to_string(kFormatVersion), ")"});
    return;
  }
  header.clientVersion = reader.Text("client");
  header.server = reader.Text("server");
  if (FormatHas(header.version, kFormatWithWindowPlace)) {
    // Both or neither: without them the window opened at the layout's place.
    if (reader.Has("left") || reader.Has("top")) {
      // Either field alone leads here, and the absent one is then refused, which keeps the pair
      // whole.
      header.left = reader.Integer("left", -kMostCoordinate, kMostCoordinate);
      header.top = reader.Integer("top", -kMostCoordinate, kMostCoordinate);
    }
    if (reader.Has("window-note")) header.windowNote = reader.Text("window-note");
  }
  header.width = reader.Integer("width", 0, kMostCoordinate);
  header.height = reader.Integer("height", 0, kMostCoordinate);
  header.scale = reader.Text("scale");
  // Written as a string, since a bare number in a line must fit in signed 64 bits. The digits must
  // fill the text: for "12x" from_chars stops at the x, and end falls short of the text's end.
  const std::string seed = reader.Text("seed");
  const auto [end, parse_error] = std::from_chars(seed.data(), seed.data() + seed.size(), header.seed);
  // This sets error without the reader's Fail, so it must check for an earlier fault itself.
  if (error.empty() && (seed.empty() || parse_error != std::errc() || end != seed.data() + seed.size())) {
    error = "\"seed\" must be a decimal number of 64 bits";
  }
  header.clockMicros = reader.Integer("clock", -kMostClockMicros, kMostClockMicros);
  header.wallMicros = reader.Integer("wall", -kMostClockMicros, kMostClockMicros);
  if (FormatHas(header.version, kFormatWithKeySettings)) ReadKeySettings(line, reader, header.keySettings);
}

void ReadInput(LineReader& reader, std::int64_t version, Event& event) {
  if (FormatHas(version, kFormatWithWindowRoles)) {
    event.window = reader.Text("w");
    if (event.window != kErrorBoxRole && event.window != kConsoleRole && event.window != kGameRole &&
        event.window != kUpdateNoticeRole) {
      reader.Fail(Join({"\"w\" must name a window: \"", kGameRole, "\", \"", kConsoleRole, "\", \"", kErrorBoxRole,
                        "\" or \"", kUpdateNoticeRole, "\""}));
    }
  } else {
    // The older form numbers its windows 0 to 3; turned into a role here, so that later code
    // handles roles alone.
    event.window = FirstFormatWindowRole(reader.Integer("w", 0, 3));
  }
  // The kind decides what a and b mean: key and place, x and y, or width and height. The kinds
  // under default have no such fields and leave both as they were.
  switch (event.input.kind) {
    case InputKind::kKeyDown:
    case InputKind::kKeyUp:
      event.input.a = static_cast<int>(reader.Integer("key", 0, 0xFFFF));
      // Version 1 was recorded on keys read by their codes: each where a US keyboard has it.
      event.input.b = FormatHas(version, kFormatWithKeyPlaces) ? static_cast<int>(reader.Integer("place", 0, 0xFFFF))
                                                               : event.input.a;
      return;
    case InputKind::kRightClick:
    case InputKind::kLeftClick:
      event.input.a = static_cast<int>(reader.Integer("x", -kMostCoordinate, kMostCoordinate));
      event.input.b = static_cast<int>(reader.Integer("y", -kMostCoordinate, kMostCoordinate));
      return;
    case InputKind::kResize:
      event.input.a = static_cast<int>(reader.Integer("width", 0, kMostCoordinate));
      event.input.b = static_cast<int>(reader.Integer("height", 0, kMostCoordinate));
      return;
    default: return;
  }
}

void ReadEvent(const RecordLine& line, std::int64_t version, Event& event, std::string& error) {
  LineReader reader(line, error);
  const std::optional<std::string> kind = line.Text("k");
  if (!kind) {
    error = "\"k\" must name the kind of event";
    return;
  }
  bool known = false;
  for (const auto& [value, name] : kKindNames) {
    // Lines name the input itself, such as "key-down". A plain "input" is refused, because it
    // would not say which fields to read.
    if (name == *kind && value != EventKind::kInput) {
      event.kind = value;
      known = true;
    }
  }
  // An input name sets two kinds: the event's, for the switch below, and the input's own, for
  // ReadInput.
  for (const auto& [value, name] : kInputNames) {
    if (name == *kind) {
      event.kind = EventKind::kInput;
      event.input.kind = value;
      known = true;
    }
  }
  if (!known) {
    std::string shown;
    // One line of printable text, however the name was spelt.
    for (const char c : kind->substr(0, 40)) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
    error = Join({"unknown kind of event \"", shown, "\""});
    return;
  }
  if (event.kind == EventKind::kClock) {
    // Its time to the microsecond, which the replay must give back exactly.
    event.value = reader.Integer("us", 0, kMostClockMicros);
    // Clock lines have no "t", so it is derived the way Recorder derives its milliseconds: 12345
    // us give 12, and the event lines that follow with "t" 12 do not go back in time.
    event.t = event.value / 1000;
    event.read = reader.Integer("r", 1, INT64_MAX);
    return;
  }
  // The clock's limit in milliseconds, to match the unit of "t".
  event.t = reader.Integer("t", 0, kMostClockMicros / 1000);
  switch (event.kind) {
    case EventKind::kClock: return;  // read above, with its time to the microsecond
    case EventKind::kEnd: event.read = reader.Integer("r", 1, INT64_MAX); return;
    case EventKind::kWall: event.value = reader.Integer("us", -kMostClockMicros, kMostClockMicros); return;
    case EventKind::kOpen:
      // A line holds either a failure or a result: "s" is required only when there is no "e". The
      // calls below follow the same pattern.
      if (!ReadFailure(reader, event)) event.value = reader.Integer("s", 0, INT64_MAX);
      return;
    case EventKind::kNonBlocking:
      if (!ReadFailure(reader, event)) event.ok = reader.Boolean("ok");
      return;
    case EventKind::kConnect:
      if (reader.Has("to")) event.to = reader.Text("to");
      if (!ReadFailure(reader, event)) event.ok = reader.Boolean("ok");
      return;
    case EventKind::kProgress: ReadProgress(reader, event); return;
    case EventKind::kPeer: event.ok = reader.Boolean("ok"); return;
    case EventKind::kSend:
      if (!ReadFailure(reader, event)) event.value = reader.Integer("n", 0, INT32_MAX);
      return;
    case EventKind::kPeek:
    case EventKind::kReceive: {
      if (ReadFailure(reader, event)) return;
      event.value = reader.Integer("n", 0, kMostBytes);
      // "d" may be left out. A receive's "n" then stands alone, while a peek counts no bytes and
      // needs "keep" to equal "n".
      event.hasBytes = reader.Has("d");
      if (event.hasBytes) event.bytes = reader.Text("d");
      if (event.kind == EventKind::kPeek) {
        event.keep = reader.Integer("keep", 0, kMostBytes);
        // With "n" 100 and 40 bytes in "d", "keep" must be 60. Checked only on a clean line, since
        // faulty fields read as 0 and would give a misleading sum.
        if (error.empty() && event.keep + static_cast<std::int64_t>(event.bytes.size()) != event.value) {
          error = "\"keep\" and the bytes of \"d\" must add up to \"n\"";
        }
      } else if (error.empty() && event.hasBytes && static_cast<std::int64_t>(event.bytes.size()) != event.value) {
        error = "\"d\" must hold \"n\" bytes";
      }
      return;
    }
    case EventKind::kLookup: ReadLookUp(line, version, reader, event); return;
    case EventKind::kInput:
      event.read = reader.Integer("r", 1, INT64_MAX);
      ReadInput(reader, version, event);
      return;
    case EventKind::kPicture:
      if (!FormatHas(version, kFormatWithPictures)) {
        reader.Fail(Join({"a picture line needs version ", std::to_string(kFormatWithPictures)}));
      }
      event.to = reader.Text("path");
      // The presence of "e" marks a failed save, and bytes holds its text; ReplayPictureFiles
      // turns both back into the saved picture's error.
      event.hasBytes = reader.Has("e");
      if (event.hasBytes) event.bytes = reader.Text("e");
      return;
    case EventKind::kFrame:
      event.value = reader.Integer("n", 1, INT64_MAX);
      event.digest = reader.Text("digest");
      event.title = reader.Text("title");
      event.log = reader.Text("log");
      if (error.empty() && (!IsHexDigest(event.digest) || !IsHexDigest(event.log))) {
        error = "\"digest\" and \"log\" must be 16 hex digits";
      }
      return;
  }
}

// Each event after the ones before it: time and clock reads never go back, and reads run ahead
// of the lines that name them by no more than a real session could.
void CheckOrder(const Event& event, int line, std::int64_t last_t, std::int64_t last_read, std::int64_t last_frame,
                std::string& error) {
  // Equal times pass, since several lines can fall within one millisecond.
  if (event.t < last_t) error = Join({"time goes back (t ", std::to_string(event.t), ")"});
  // The kinds whose lines carry "r". The others leave read at its default and must not be compared
  // with last_read.
  const bool reads = event.kind == EventKind::kClock || event.kind == EventKind::kLookup ||
                     event.kind == EventKind::kInput || event.kind == EventKind::kEnd;
  if (!reads) {
    if (event.kind == EventKind::kFrame && event.value <= last_frame) error = "frame numbers must grow";
    return;
  }
  if (event.read < last_read) error = Join({"clock reads go back (r ", std::to_string(event.read), ")"});
  // A read may be shared, but not by a later clock line: after a clock line with "r" 7, an input
  // with 7 passes and another clock line with 7 is refused.
  if (event.kind == EventKind::kClock && event.read == last_read) error = "two clock lines for one read";
  // Two limits: the first bounds the jump from the last named read, the second the total for the
  // lines so far. Many jumps that each pass the first would still run into the second.
  if (event.read - last_read > kMostReadsPerLine ||
      event.read > kMostReadsPerLineOnAverage * static_cast<std::int64_t>(line) + kMostReadsPerLine) {
    error = Join({"\"r\" claims more clock reads (", std::to_string(event.read),
                  ") than a session makes in the lines before it"});
  }
}

}  // namespace

RecordingReader::RecordingReader(std::unique_ptr<LineSource> lines) : lines_(std::move(lines)) {}

// Returns false so that callers can return its result directly, and ends the reading, so Next
// gives no event after a fault.
bool RecordingReader::Refuse(int line, const std::string& why) {
  error_ = Join({"line ", std::to_string(line), ": ", why});
  ended_ = true;
  return false;
}

bool RecordingReader::ReadHeader() {
  const LineSource::Result result = lines_->Next(text_);
  if (result == LineSource::Result::kBroken) return Refuse(1, lines_->Why());
  // A first line that is cut short counts as empty too, as there is no whole header to read.
  if (result != LineSource::Result::kLine) return Refuse(1, "empty, not a game-client recording");
  line_number_ = 1;
  ParsedLine parsed = ParseRecordLine(text_);
  if (!parsed.line) return Refuse(1, parsed.error);
  std::string error;
  // The qualifier picks the free function; the bare name would find this method.
  record::ReadHeader(*parsed.line, header_, error);
  if (!error.empty()) return Refuse(1, error);
  return true;
}

bool RecordingReader::Next(Event& event) {
  if (ended_) return false;
  // line_number_ moves on only when a whole line has come, so after an early end it still names
  // the last one read.
  const int number = line_number_ + 1;
  switch (lines_->Next(text_)) {
    case LineSource::Result::kLine: break;
    case LineSource::Result::kBroken: return Refuse(number, lines_->Why());
    case LineSource::Result::kEnd:
    case LineSource::Result::kCutShort:
      // No end line: the session stopped without one (a crash, a kill), and the file holds it up to
      // its last whole line.
      ended_ = true;
      // Not an error: callers tell this ending from a refused recording by EndsEarly.
      ends_early_ = true;
      return false;
  }
  line_number_ = number;
  ParsedLine parsed = ParseRecordLine(text_);
  if (!parsed.line) return Refuse(number, parsed.error);
  std::string error;
  // Clears what the caller's event held before, because ReadEvent sets only the fields its kind
  // has.
  event = Event();
  event.line = number;
  ReadEvent(*parsed.line, header_.version, event, error);
  // Order is judged on a well-formed line only; defaults left by a fault would look like time
  // going back.
  if (error.empty()) CheckOrder(event, number, last_t_, last_read_, last_frame_, error);
  if (!error.empty()) return Refuse(number, error);
  last_t_ = event.t;
  // Zero means that the line named no read, as "r" starts at 1; storing it would let the next
  // line's reads go back.
  if (event.read != 0) last_read_ = event.read;
  if (event.kind == EventKind::kFrame) last_frame_ = event.value;
  if (event.kind != EventKind::kEnd) return true;
  ended_ = true;
  // What follows the end line is no part of the recording, nor are bytes that cannot be read.
  std::string after;
  // Looks one line past the end before handing out the end event. A cut-short rest is let through,
  // while a whole line or a broken source refuses the recording.
  switch (lines_->Next(after)) {
    case LineSource::Result::kLine: return Refuse(number + 1, "events after the end line");
    case LineSource::Result::kBroken: return Refuse(number + 1, lines_->Why());
    default: return true;
  }
}

std::int64_t RecordingLengthMs(LineSource& lines) {
  std::string line, last;
  while (lines.Next(line) == LineSource::Result::kLine) last.swap(line);
  // Holds the last whole line, or nothing for an empty source, which fails to parse and gives a
  // length of 0.
  const ParsedLine parsed = ParseRecordLine(last);
  if (!parsed.line) return 0;
  if (const std::optional<std::int64_t> t = parsed.line->Integer("t"); t && *t >= 0) return *t;
  // Reached when the last line is a clock line, which has "us" in place of "t": 2500 us give 2 ms.
  // A header has neither field and gives 0.
  if (const std::optional<std::int64_t> us = parsed.line->Integer("us"); us && *us >= 0) return *us / 1000;
  return 0;
}

// All or nothing: a fault in a later line drops the events gathered before it. A recording without
// an end line is still returned, with endsEarly set.
ReadResult ReadRecording(std::string_view text) {
  RecordingReader reader(LineSource::FromFileBytes(std::string(text)));
  if (!reader.ReadHeader()) return {std::nullopt, *reader.Error()};
  Recording recording;
  recording.header = reader.GetHeader();
  Event event;
  while (reader.Next(event)) recording.events.push_back(std::move(event));
  if (reader.Error()) return {std::nullopt, *reader.Error()};
  recording.endsEarly = reader.EndsEarly();
  recording.lastLine = reader.LastLine();
  return {std::move(recording), {}};
}

std::string_view KindName(EventKind kind) {
  for (const auto& [value, name] : kKindNames) {
    if (value == kind) return name;
  }
  // For a kind that has no row in the table, so that a message can still be built.
  return "?";
}

std::string_view InputName(platform::WindowInput::Kind kind) {
  for (const auto& [value, name] : kInputNames) {
    if (value == kind) return name;
  }
  return "?";
}

}  // namespace record
