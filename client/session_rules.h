#pragma once

namespace client {

// What the client does that sessions recorded by its earlier versions were made without. A
// replay of such a recording runs the client by the rules it was made with, so that it shows the
// frames, the title and the console lines the recording holds; a session played now runs with
// all of them.
struct SessionRules {
  // A link that dies without a word is noticed: a Ping that waits for its Pong shows its wait in
  // the title, 30 s without a byte from a server that answers Pings lose the connection, and so
  // does a socket call that timed out (10060).
  bool noticeSilentLinks = true;
  // The console says why a connect attempt failed and why a connection was lost.
  bool logConnectionEvents = true;
  // A Pong that returns a Ping of ours is measured from that Ping's sending on the loop's clock,
  // not on the time of day, which a person or a time server may set meanwhile.
  bool latencyOnTheLoopClock = true;
  // A connect attempt has 10 s to connect once its addresses are known, and the reconnect key
  // starts an attempt still under way again (net/connect_deadline.h).
  bool boundConnectAttempts = true;
  // A message about a line of the key settings file quotes it with its UTF-8 characters whole, as
  // every settings file's messages do, not byte by byte (play::Quoting).
  bool quoteSettingsAsText = true;

  // The rules of the recordings of format version 1, made before any of the above.
  static constexpr SessionRules FirstRecordingFormat() { return {false, false, false, false, false}; }
  // Those of versions 2 and 3, made before the latency's clock, the connect's bound and the
  // quoting.
  static constexpr SessionRules ThirdRecordingFormat() { return {true, true, false, false, false}; }
};

}  // namespace client
