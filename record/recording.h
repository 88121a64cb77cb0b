#pragma once

// A recorded session as the replay reads it: the header, then every event in the order it
// happened. docs/RECORDING.md describes the file line by line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/config/settings_file.h"
#include "platform/core/window_input.h"
#include "platform/socket/call_table.h"
#include "platform/socket/ip_address.h"

namespace record {

inline constexpr std::string_view kFormatName = "game-client recording";
// 2: a look-up's answer is a list of addresses, IPv6 among them; a connect names its address; a
// race of a name's addresses adds progress lines; the header holds the key settings file and each
// key line the key's place; and the client behind it notices a silent link and says why its
// connection went, which a replay of a version 1 recording leaves out (app/replay_settings.cpp).
// Version 1 is still read: it has no key settings, and a key's place is its code, as on a US
// keyboard, with the default keys moving.
inline constexpr std::int64_t kFormatVersion = 2;
// The longest key settings text a header may hold.
inline constexpr std::size_t kMostKeySettingsBytes = 64 * 1024;
// Every 60 presented frames of the game window, a digest line.
inline constexpr std::int64_t kFramesPerDigest = 60;

struct Header {
  std::int64_t version = kFormatVersion;
  std::string clientVersion;
  std::string server;                  // HOST:PORT as the client was told, empty for the stored one
  std::int64_t width = 0, height = 0;  // the game window's client area
  std::string scale;                   // --scale as given, empty for the desktop's own
  std::uint64_t seed = 0;
  std::int64_t clockMicros = 0;  // the loop's clock at the start
  std::int64_t wallMicros = 0;   // the time of day at the start, since 1970
  // The key settings file as the session read it at its start (none in version 1).
  platform::SettingsFile keySettings;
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
  int window = 0;
  platform::WindowInput input;
  std::string digest, title, log;
};

struct Recording {
  Header header;
  std::vector<Event> events;
};

struct ReadResult {
  std::optional<Recording> recording;
  std::string error;  // "line N: what is wrong", when recording is not set
};

// The whole file's text. Refuses, naming the line, a file that is not a recording, one made by
// a newer format, a malformed line, one cut short (no end line) and events out of order.
ReadResult ReadRecording(std::string_view text);

// The names the file gives the kinds of events and of window input.
std::string_view KindName(EventKind kind);
std::string_view InputName(platform::WindowInput::Kind kind);

}  // namespace record
