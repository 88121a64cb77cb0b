#pragma once

// A recorded session as the replay reads it: the header, then every event in the order it
// happened. docs/RECORDING.md describes the file line by line.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/config/settings_file.h"
#include "platform/core/window_input.h"
#include "platform/socket/call_table.h"
#include "platform/socket/ip_address.h"
#include "record/line_source.h"

namespace record {

inline constexpr std::string_view kFormatName = "game-client recording";
// The format this client writes. docs/RECORDING.md tells what each version added; a file is read
// and replayed by the rules of its own version, each rule asked through FormatHas below.
inline constexpr std::int64_t kFormatVersion = 4;

// The version in which each feature of the file came, by name.
// A look-up's answer is a list of addresses ("addresses"); version 1 had one IPv4 address or none.
inline constexpr std::int64_t kFormatWithAddressLists = 2;
// An input line names its window by its role; version 1 numbered the windows.
inline constexpr std::int64_t kFormatWithWindowRoles = 2;
// The header holds the key settings file the session read.
inline constexpr std::int64_t kFormatWithKeySettings = 2;
// A key line gives the key's place beside its code; version 1 read each key at its code's place,
// as on a US keyboard.
inline constexpr std::int64_t kFormatWithKeyPlaces = 2;
// The client behind the file notices a silent link and says in the console why a connect attempt
// failed and why a connection was lost (client::SessionRules).
inline constexpr std::int64_t kFormatWithConnectionWatch = 2;
// The frames' digests leave out the areas of the text the system drew (FrameWatch).
inline constexpr std::int64_t kFormatWithSystemTextLeftOut = 3;
// A screenshot the player saved is a picture line.
inline constexpr std::int64_t kFormatWithPictures = 3;
// The header may say where the game window opened and the console line its start said.
inline constexpr std::int64_t kFormatWithWindowPlace = 3;
// The client behind the file measures a Pong from its Ping's sending on the loop's clock, gives a
// connect attempt 10 s, and the reconnect key starts an attempt under way again
// (client::SessionRules).
inline constexpr std::int64_t kFormatWithLoopClockLatency = 4;

// Whether a file of format `version` has the feature that came in `feature`: every version a
// rule of the file depends on is asked here.
constexpr bool FormatHas(std::int64_t version, std::int64_t feature) { return version >= feature; }

// The longest key settings text a header may hold.
inline constexpr std::size_t kMostKeySettingsBytes = 64 * 1024;
// Every 60 presented frames of the game window, a digest line.
inline constexpr std::int64_t kFramesPerDigest = 60;

struct Header {
  std::int64_t version = kFormatVersion;
  std::string clientVersion;
  std::string server;  // HOST:PORT as the client was told, empty for the stored one
  // Where the game window opened: its frame's corner (since version 3, and not in every header of
  // it: none is the layout's place) and its client area.
  std::optional<std::int64_t> left, top;
  std::int64_t width = 0, height = 0;
  std::string scale;  // --scale as given, empty for the desktop's own
  std::uint64_t seed = 0;
  std::int64_t clockMicros = 0;  // the loop's clock at the start
  std::int64_t wallMicros = 0;   // the time of day at the start, since 1970
  // The key settings file as the session read it at its start (none in version 1).
  platform::SettingsFile keySettings;
  // The console line the window's start said (its place file's mistake), since version 3.
  std::optional<std::string> windowNote;
};

enum class EventKind {
  kClock,  // from read `read` on, the loop's clock says `value` µs after the start
  kWall,   // the time of day was read: `value` µs since 1970
  kOpen,   // a socket was opened: `value` its number, or `error`
  kNonBlocking,
  kConnect,   // `ok`, else `error` (and `noConnection`); `to` where it went, since version 2
  kSend,      // `value` bytes sent, or `error`
  kPeek,      // `value` bytes looked at: `keep` of them the previous look's untaken rest, then `bytes`
  kReceive,   // `value` bytes taken: `bytes` if given, else the next ones of the last look
  kPeer,      // `ok`: the socket had a peer address
  kProgress,  // socket `value`'s connect under way was looked at: `progress`, with `error` when failed
  kLookup,    // a name's look-up answered, as the input run at read `read`: `addresses`
  kInput,     // the window system's `input` on window `window`, at read `read`
  kFrame,     // the `value`-th presented frame: `digest`, `title`, `log`
  kPicture,   // a picture was saved for the player: at `to`, or not (`hasBytes`: why, in `bytes`)
  kEnd,       // the session ended after `read` clock reads
};

struct Event {
  EventKind kind = EventKind::kEnd;
  int line = 0;  // in the file, from 1
  std::int64_t t = 0;
  std::int64_t read = 0;
  std::int64_t value = 0;
  bool ok = false;
  int error = 0;
  bool noConnection = false;
  std::int64_t keep = 0;
  bool hasBytes = false;
  std::string bytes;
  std::vector<platform::IpAddress> addresses;
  std::string to;
  platform::SocketCalls::ConnectProgress progress = platform::SocketCalls::ConnectProgress::kPending;
  std::string window;  // its role (window_roles.h)
  platform::WindowInput input;
  std::string digest, title, log;
};

// How far the loop's clock reads may run ahead of what the file says of them. A loop reads its
// clock at least once a pass and the recording writes a clock line whenever the value changes,
// so real sessions hold a few reads a line and a few hundred at the most, in a flood. A file that
// claims more would keep a replay spinning for hours: it is refused at the line that claims it.
inline constexpr std::int64_t kMostReadsPerLine = 100'000;
inline constexpr std::int64_t kMostReadsPerLineOnAverage = 1'000;
// The loop's clock and the time of day stay within this many µs of zero (142 years), so that no
// sum of them overflows.
inline constexpr std::int64_t kMostClockMicros = std::int64_t{1} << 52;

// A recording as the replay reads it: the header, then one event at a time, checked as it comes.
// A line that is malformed, out of order or claims what cannot occur is refused, naming it; a file
// that ends without its end line (a crash, a kill, a power loss) ends early after its last whole
// line, which is no refusal.
class RecordingReader {
 public:
  explicit RecordingReader(std::unique_ptr<LineSource> lines);

  // Reads the header; false when the file is refused (Error()).
  bool ReadHeader();
  const Header& GetHeader() const { return header_; }
  // The next event, the end line last: false after it, at the end of a file that ends early, or
  // when a line is refused (Error()).
  bool Next(Event& event);
  // "line N: what is wrong", once a line has been refused.
  const std::optional<std::string>& Error() const { return error_; }
  // Once Next has said the end: whether the file ended without its end line, and the number of
  // its last whole line.
  bool EndsEarly() const { return ends_early_; }
  int LastLine() const { return line_number_; }
  // The last clock read a line read so far names (they never go back): once the file has been
  // read to its end, the reads the recording covers, its end line's or the last one a line of a
  // file that ends early names.
  std::int64_t LastRead() const { return last_read_; }

 private:
  bool Refuse(int line, const std::string& why);

  std::unique_ptr<LineSource> lines_;
  std::string text_;
  Header header_;
  std::optional<std::string> error_;
  int line_number_ = 0;
  bool ended_ = false;
  bool ends_early_ = false;
  std::int64_t last_t_ = 0;
  std::int64_t last_read_ = 0;
  std::int64_t last_frame_ = 0;
};

// How long a recording lasts, in recorded ms: the time of its last whole line (0 when it has none),
// read through the lines without holding them.
std::int64_t RecordingLengthMs(LineSource& lines);

// A whole recording in memory, for tests and the fuzzer, its bytes as a file holds them (plain or
// compressed): the events, or the one line that says why it is refused.
struct Recording {
  Header header;
  std::vector<Event> events;
  bool endsEarly = false;
  int lastLine = 0;
};
struct ReadResult {
  std::optional<Recording> recording;
  std::string error;  // "line N: what is wrong", when recording is not set
};
ReadResult ReadRecording(std::string_view text);

// The names the file gives the kinds of events and of window input.
std::string_view KindName(EventKind kind);
std::string_view InputName(platform::WindowInput::Kind kind);

}  // namespace record
