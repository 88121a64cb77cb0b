/*
 * Pairs the client's socket calls on a live network with the same calls answered from a recording.
 * The recording half makes the inner call first and then writes one event line with its outcome;
 * the replay half asks the replayer for the next event of that kind and turns it back into a
 * return value and an error. Where the client's arguments disagree with the event, the replay
 * reports a divergence. Both halves must change their UntakenLook by the same steps, since a
 * recorded count has meaning only against the bytes held at that point.
 */
#include "record/socket_layers.h"

#include <algorithm>
#include <cstring>

#include "platform/socket/winsock_codes.h"

namespace record {
namespace {

void AddFailure(LineWriter& line, const platform::SocketCalls::CallError& error) {
  line.Add("e", static_cast<std::int64_t>(error.code));
  if (error.noConnection) line.Add("nc", true);
}

// What a call the recording does not answer finds: the network down, as once the replay has left
// the file.
platform::SocketCalls::CallError Failure(const Event* event) {
  // Receive also passes null on purpose after a divergence: its event holds no error then, and an
  // error code of 0 would tell the client nothing.
  if (event == nullptr) return {platform::wsa::kNetworkDown, false};
  return {event->error, event->noConnection};
}

std::string LineOf(const Event& event) { return std::to_string(event.line); }

}  // namespace

platform::SocketCalls::Socket RecordingSocketCalls::OpenStream(platform::AddressFamily family, CallError& error) {
  const Socket socket = inner_.OpenStream(family, error);
  LineWriter line = recorder_.Event("open");
  if (socket == platform::socket_calls::kNoSocket) {
    AddFailure(line, error);
  } else {
    line.Add("s", static_cast<std::int64_t>(socket));
  }
  recorder_.Write(line);
  // One look serves the whole object, so bytes left from an earlier socket must not count as kept
  // by the first peek on this one.
  untaken_.Clear();
  return socket;
}

platform::SocketCalls::Socket ReplaySocketCalls::OpenStream(platform::AddressFamily, CallError& error) {
  // Cleared before the event is read, so that a failed open clears it too, as it does in the
  // recording.
  untaken_.Clear();
  const Event* event = replayer_.NextSocketEvent(EventKind::kOpen);
  if (event == nullptr || event->error != 0) {
    error = Failure(event);
    return platform::socket_calls::kNoSocket;
  }
  // The recorded number becomes the client's handle. No system socket stands behind it, and the
  // replay passes it to no system call.
  return static_cast<Socket>(event->value);
}

bool RecordingSocketCalls::SetNonBlocking(Socket socket, CallError& error) {
  const bool done = inner_.SetNonBlocking(socket, error);
  LineWriter line = recorder_.Event("nonblock");
  if (done)
    line.Add("ok", true);
  else
    AddFailure(line, error);
  recorder_.Write(line);
  return done;
}

bool ReplaySocketCalls::SetNonBlocking(Socket, CallError& error) {
  const Event* event = replayer_.NextSocketEvent(EventKind::kNonBlocking);
  if (event != nullptr && event->error == 0) return event->ok;
  error = Failure(event);
  return false;
}

bool RecordingSocketCalls::Connect(Socket socket, const platform::Endpoint& to, CallError& error) {
  const bool connected = inner_.Connect(socket, to, error);
  LineWriter line = recorder_.Event("connect");
  // Added before the outcome, so a failed connect names its destination as well.
  line.Add("to", to.Text());
  if (connected)
    line.Add("ok", true);
  else
    AddFailure(line, error);
  recorder_.Write(line);
  return connected;
}

bool ReplaySocketCalls::Connect(Socket, const platform::Endpoint& to, CallError& error) {
  const Event* event = replayer_.NextSocketEvent(EventKind::kConnect);
  // A recording of the first format does not say where its connects went.
  if (event != nullptr && !event->to.empty() && event->to != to.Text()) {
    replayer_.Diverge(Join({"line ", LineOf(*event), ": the client connects to ", to.Text(),
                            " where the recording connected to ", event->to}));
  }
  // A different address does not change the answer: the recorded outcome is still what the client
  // gets.
  if (event != nullptr && event->error == 0) return event->ok;
  error = Failure(event);
  return false;
}

platform::SocketCalls::ConnectProgress RecordingSocketCalls::CheckConnect(Socket socket, CallError& error) {
  const ConnectProgress progress = inner_.CheckConnect(socket, error);
  LineWriter line = recorder_.Event("progress");
  line.Add("s", static_cast<std::int64_t>(socket));
  switch (progress) {
    case ConnectProgress::kPending: line.Add("state", "pending"); break;
    case ConnectProgress::kUp: line.Add("state", "up"); break;
    // Only this state reads the error. The line carries no "nc", and the replay fills in false for
    // it.
    case ConnectProgress::kFailed: line.Add("state", "failed").Add("e", static_cast<std::int64_t>(error.code)); break;
  }
  recorder_.Write(line);
  return progress;
}

platform::SocketCalls::ConnectProgress ReplaySocketCalls::CheckConnect(Socket socket, CallError& error) {
  const Event* event = replayer_.NextSocketEvent(EventKind::kProgress);
  if (event == nullptr) {
    error = Failure(nullptr);
    return ConnectProgress::kFailed;
  }
  // The sockets are the recording's own numbers, which the opens gave back.
  if (event->value != socket) {
    replayer_.Diverge(
        Join({"line ", LineOf(*event), ": the client looks at the connect of socket ", std::to_string(socket),
              " where the recording looked at socket ", std::to_string(event->value)}));
  }
  // A pending or finished connect leaves the caller's error as it was.
  if (event->progress == ConnectProgress::kFailed) error = {event->error, false};
  return event->progress;
}

// Only the count is written, not the bytes, so a replay can check the size of a send but not its
// content.
std::ptrdiff_t RecordingSocketCalls::Send(Socket socket, const char* bytes, std::size_t size, CallError& error) {
  const std::ptrdiff_t sent = inner_.Send(socket, bytes, size, error);
  LineWriter line = recorder_.Event("send");
  if (sent < 0)
    AddFailure(line, error);
  else
    line.Add("n", static_cast<std::int64_t>(sent));
  recorder_.Write(line);
  return sent;
}

std::ptrdiff_t ReplaySocketCalls::Send(Socket, const char*, std::size_t size, CallError& error) {
  const Event* event = replayer_.NextSocketEvent(EventKind::kSend);
  if (event != nullptr && event->error == 0) {
    // With 100 bytes recorded and 80 offered, this diverges and returns 80, never more than the
    // client handed over. With 50 recorded and 80 offered it returns 50, an ordinary partial send.
    if (static_cast<std::size_t>(event->value) > size) {
      replayer_.Diverge(Join({"line ", LineOf(*event), ": the client sends ", std::to_string(size),
                              " bytes where the recording sent ", std::to_string(event->value)}));
    }
    return static_cast<std::ptrdiff_t>(std::min(static_cast<std::size_t>(event->value), size));
  }
  error = Failure(event);
  return -1;
}

// For example, a first peek at "abc" writes n 3, keep 0 and d "abc". A second that sees "abcde"
// writes n 5, keep 3 and d "de". A receive of "abcd" then writes n 4 alone and leaves "e" as the
// rest.
std::ptrdiff_t RecordingSocketCalls::Receive(Socket socket, char* buffer, std::size_t size, bool peek,
                                             CallError& error) {
  const std::ptrdiff_t received = inner_.Receive(socket, buffer, size, peek, error);
  LineWriter line = recorder_.Event(peek ? "peek" : "recv");
  if (received < 0) {
    AddFailure(line, error);
    recorder_.Write(line);
    return received;
  }
  const std::string_view got(buffer, static_cast<std::size_t>(received));
  // A view into the look's own string, so it must not be used once Looked or Clear has changed
  // that string.
  const std::string_view rest = untaken_.Rest();
  line.Add("n", static_cast<std::int64_t>(received));
  if (peek) {
    std::size_t keep = 0;
    while (keep < got.size() && keep < rest.size() && got[keep] == rest[keep]) ++keep;
    line.Add("keep", static_cast<std::int64_t>(keep)).Add("d", got.substr(keep));
    untaken_.Looked(got);
  } else if (rest.starts_with(got)) {
    untaken_.Took(got.size());
  } else {
    // Bytes that differ from the look or reach past it are written whole: with "abc" held, a
    // receive of "abcd" writes all four.
    line.Add("d", got);
    untaken_.Clear();
  }
  recorder_.Write(line);
  return received;
}

std::ptrdiff_t ReplaySocketCalls::Receive(Socket, char* buffer, std::size_t size, bool peek, CallError& error) {
  const Event* event = replayer_.NextSocketEvent(peek ? EventKind::kPeek : EventKind::kReceive);
  if (event == nullptr || event->error != 0) {
    error = Failure(event);
    return -1;
  }
  const std::string_view rest = untaken_.Rest();
  std::string bytes;
  if (peek) {
    // Kept bytes are not in the event, so they can only come from what is held here.
    if (static_cast<std::size_t>(event->keep) > rest.size()) {
      replayer_.Diverge(Join({"line ", LineOf(*event), ": a look keeps more bytes than the last one left"}));
      error = Failure(nullptr);
      return -1;
    }
    // With "abc" held, keep 3 and "de" in the event give "abcde".
    bytes.assign(rest.substr(0, static_cast<std::size_t>(event->keep))).append(event->bytes);
  } else if (event->hasBytes) {
    bytes = event->bytes;
  } else {
    if (static_cast<std::size_t>(event->value) > rest.size()) {
      replayer_.Diverge(Join({"line ", LineOf(*event), ": a receive takes more bytes than the last look saw"}));
      error = Failure(nullptr);
      return -1;
    }
    bytes.assign(rest.substr(0, static_cast<std::size_t>(event->value)));
  }
  // With 10 bytes recorded and room for 4, the client gets the first 4, which keeps the copy below
  // inside its buffer.
  if (bytes.size() > size) {
    replayer_.Diverge(Join({"line ", LineOf(*event), ": the client asks for ", std::to_string(size),
                            " bytes where the recording received ", std::to_string(bytes.size())}));
    bytes.resize(size);
  }
  std::memcpy(buffer, bytes.data(), bytes.size());
  // Mirrors the recording's three cases, using the bytes after any cut, so the look holds what the
  // client was really given.
  if (peek) {
    untaken_.Looked(bytes);
  } else if (event->hasBytes) {
    untaken_.Clear();
  } else {
    untaken_.Took(bytes.size());
  }
  return static_cast<std::ptrdiff_t>(bytes.size());
}

bool RecordingSocketCalls::HasPeer(Socket socket) {
  const bool peer = inner_.HasPeer(socket);
  LineWriter line = recorder_.Event("peer");
  line.Add("ok", peer);
  recorder_.Write(line);
  return peer;
}

bool ReplaySocketCalls::HasPeer(Socket) {
  const Event* event = replayer_.NextSocketEvent(EventKind::kPeer);
  // The call has no error to return, so an unanswered one reads as no peer.
  return event != nullptr && event->ok;
}

}  // namespace record
