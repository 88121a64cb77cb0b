#include "record/replayer.h"

#include <cstring>
#include <functional>
#include <utility>

#include "platform/core/window.h"
#include "record/record_line.h"

namespace record {
namespace {

bool IsSocketCall(EventKind kind) {
  switch (kind) {
    case EventKind::kOpen:
    case EventKind::kNonBlocking:
    case EventKind::kConnect:
    case EventKind::kSend:
    case EventKind::kPeek:
    case EventKind::kReceive:
    case EventKind::kPeer:
    case EventKind::kProgress: return true;
    default: return false;
  }
}

// What a socket call answers once the replay has left the recording: the network is down.
constexpr int kNetworkDown = 10050;

}  // namespace

Replayer::Replayer(const Recording& recording) : recording_(recording) {
  for (std::size_t i = 0; i < recording.events.size(); ++i) {
    const Event& event = recording.events[i];
    if (event.kind == EventKind::kClock) clock_events_.push_back(i);
    if (event.kind == EventKind::kWall) wall_events_.push_back(i);
    if (IsSocketCall(event.kind)) socket_events_.push_back(i);
    if (event.kind == EventKind::kInput || event.kind == EventKind::kLookup) place_events_.push_back(i);
    if (event.kind == EventKind::kFrame) frame_events_.push_back(i);
    if (event.kind == EventKind::kEnd) end_read_ = event.read;
  }
}

std::int64_t Replayer::LengthMs() const { return recording_.events.empty() ? 0 : recording_.events.back().t; }

std::int64_t Replayer::NextClockMs() const {
  return next_clock_ < clock_events_.size() ? recording_.events[clock_events_[next_clock_]].t : now_ms_;
}

void Replayer::Diverge(std::string what) {
  if (divergence_) return;
  divergence_ = std::move(what);
  if (stopAtDivergence && loop_ != nullptr) loop_->Quit();
}

void Replayer::CheckAllServed() {
  if (next_socket_ < socket_events_.size()) {
    const Event& event = recording_.events[socket_events_[next_socket_]];
    Diverge(Join({"line ", std::to_string(event.line), ": the recording goes on with a socket call \"",
                  KindName(event.kind), "\" the replay never made"}));
  }
  if (next_frame_ < frame_events_.size()) {
    const Event& event = recording_.events[frame_events_[next_frame_]];
    Diverge(Join({"frame ", std::to_string(event.value), " (line ", std::to_string(event.line),
                  "): never presented, the replay shows ", std::to_string(frames_checked_), " frames"}));
  }
}

platform::Micros Replayer::ReadClock() {
  ++reads_;
  while (next_clock_ < clock_events_.size() && recording_.events[clock_events_[next_clock_]].read <= reads_) {
    now_micros_ = recording_.events[clock_events_[next_clock_]].value;
    now_ms_ = now_micros_ / 1000;
    ++next_clock_;
  }
  RunWhatFollowsRead();
  if (reads_ >= end_read_ && !finished_) {
    finished_ = true;
    if (loop_ != nullptr) loop_->Quit();
  }
  return recording_.header.clockMicros + now_micros_;
}

void Replayer::RunWhatFollowsRead() {
  std::vector<const Event*> posted;
  while (next_place_ < place_events_.size() && recording_.events[place_events_[next_place_]].read <= reads_) {
    const Event& event = recording_.events[place_events_[next_place_++]];
    const bool direct = event.kind == EventKind::kInput && event.input.kind == platform::WindowInput::Kind::kExpose;
    if (!direct) {
      posted.push_back(&event);
      continue;
    }
    // The system marks a window for painting as it reads its events, not as an input of the
    // loop's own.
    const std::vector<platform::Window*>& windows = loop_->Windows();
    if (static_cast<std::size_t>(event.window) < windows.size()) ApplyInput(*windows[event.window], event.input);
  }
  if (posted.empty()) return;
  // What the loop ran as one input of its pass runs again as one, in this pass: the loop takes
  // its inbox right after the read. Through the inbox, not PostInput: a replay shown to a
  // person sends the input posted to the loop elsewhere (EventLoop::DivertInputTo).
  loop_->Inbox()->Post([this, posted = std::move(posted)] {
    for (const Event* event : posted) {
      if (event->kind == EventKind::kLookup) {
        if (lookups_.empty()) {
          Diverge(Join(
              {"line ", std::to_string(event->line), ": a name's look-up answers, but the client asked for none"}));
          continue;
        }
        platform::HostResolver::Answer answer = std::move(lookups_.front());
        lookups_.erase(lookups_.begin());
        answer(event->addresses);
        continue;
      }
      const std::vector<platform::Window*>& windows = loop_->Windows();
      if (static_cast<std::size_t>(event->window) >= windows.size()) {
        Diverge(Join({"line ", std::to_string(event->line), ": input for window ", std::to_string(event->window),
                      ", which the client does not have"}));
        continue;
      }
      ApplyInput(*windows[static_cast<std::size_t>(event->window)], event->input);
    }
  });
}

std::int64_t Replayer::ReadWall() {
  if (next_wall_ >= wall_events_.size()) {
    Diverge("the client reads the time of day more often than the recording has");
    return recording_.header.wallMicros + now_ms_ * 1000;
  }
  return recording_.events[wall_events_[next_wall_++]].value;
}

const Event* Replayer::NextSocketEvent(EventKind kind) {
  if (next_socket_ >= socket_events_.size()) {
    Diverge(Join({"the client makes a socket call (", KindName(kind), ") after the recording's last"}));
    return nullptr;
  }
  const Event& event = recording_.events[socket_events_[next_socket_]];
  if (event.kind != kind) {
    Diverge(Join({"line ", std::to_string(event.line), ": the client makes a socket call \"", KindName(kind),
                  "\" where the recording has \"", KindName(event.kind), "\""}));
    return nullptr;
  }
  ++next_socket_;
  return &event;
}

void Replayer::ReplayResolver::LookUp(const std::string&, Answer answer) {
  replayer_.lookups_.push_back(std::move(answer));
}

platform::SocketCalls::Socket Replayer::ReplaySocketCalls::OpenStream(platform::AddressFamily, CallError& error) {
  last_look_.clear();
  taken_ = 0;
  const Event* event = replayer_.NextSocketEvent(EventKind::kOpen);
  if (event == nullptr || event->error != 0) {
    error = {event != nullptr ? event->error : kNetworkDown, event != nullptr && event->noConnection};
    return platform::socket_calls::kNoSocket;
  }
  return static_cast<Socket>(event->value);
}

bool Replayer::ReplaySocketCalls::SetNonBlocking(Socket, CallError& error) {
  const Event* event = replayer_.NextSocketEvent(EventKind::kNonBlocking);
  if (event != nullptr && event->error == 0) return event->ok;
  error = {event != nullptr ? event->error : kNetworkDown, event != nullptr && event->noConnection};
  return false;
}

bool Replayer::ReplaySocketCalls::Connect(Socket, const platform::Endpoint& to, CallError& error) {
  const Event* event = replayer_.NextSocketEvent(EventKind::kConnect);
  // A recording made before IPv6 does not say where its connects went.
  if (event != nullptr && !event->to.empty() && event->to != to.Text()) {
    replayer_.Diverge(Join({"line ", std::to_string(event->line), ": the client connects to ", to.Text(),
                            " where the recording connected to ", event->to}));
  }
  if (event != nullptr && event->error == 0) return event->ok;
  error = {event != nullptr ? event->error : kNetworkDown, event != nullptr && event->noConnection};
  return false;
}

std::ptrdiff_t Replayer::ReplaySocketCalls::Send(Socket, const char*, std::size_t size, CallError& error) {
  const Event* event = replayer_.NextSocketEvent(EventKind::kSend);
  if (event != nullptr && event->error == 0) {
    if (static_cast<std::size_t>(event->value) > size) {
      replayer_.Diverge(Join({"line ", std::to_string(event->line), ": the client sends ", std::to_string(size),
                              " bytes where the recording sent ", std::to_string(event->value)}));
    }
    return static_cast<std::ptrdiff_t>(std::min(static_cast<std::size_t>(event->value), size));
  }
  error = {event != nullptr ? event->error : kNetworkDown, event != nullptr && event->noConnection};
  return -1;
}

std::ptrdiff_t Replayer::ReplaySocketCalls::Receive(Socket, char* buffer, std::size_t size, bool peek,
                                                    CallError& error) {
  const Event* event = replayer_.NextSocketEvent(peek ? EventKind::kPeek : EventKind::kReceive);
  if (event == nullptr || event->error != 0) {
    error = {event != nullptr ? event->error : kNetworkDown, event != nullptr && event->noConnection};
    return -1;
  }
  const std::string_view rest = std::string_view(last_look_).substr(std::min(taken_, last_look_.size()));
  std::string bytes;
  if (peek) {
    if (static_cast<std::size_t>(event->keep) > rest.size()) {
      replayer_.Diverge(
          Join({"line ", std::to_string(event->line), ": a look keeps more bytes than the last one left"}));
      error = {kNetworkDown, false};
      return -1;
    }
    bytes.assign(rest.substr(0, static_cast<std::size_t>(event->keep))).append(event->bytes);
  } else if (event->hasBytes) {
    bytes = event->bytes;
  } else {
    if (static_cast<std::size_t>(event->value) > rest.size()) {
      replayer_.Diverge(
          Join({"line ", std::to_string(event->line), ": a receive takes more bytes than the last look saw"}));
      error = {kNetworkDown, false};
      return -1;
    }
    bytes.assign(rest.substr(0, static_cast<std::size_t>(event->value)));
  }
  if (bytes.size() > size) {
    replayer_.Diverge(Join({"line ", std::to_string(event->line), ": the client asks for ", std::to_string(size),
                            " bytes where the recording received ", std::to_string(bytes.size())}));
    bytes.resize(size);
  }
  std::memcpy(buffer, bytes.data(), bytes.size());
  if (peek) {
    last_look_ = bytes;
    taken_ = 0;
  } else if (event->hasBytes) {
    last_look_.clear();
    taken_ = 0;
  } else {
    taken_ += bytes.size();
  }
  return static_cast<std::ptrdiff_t>(bytes.size());
}

platform::SocketCalls::ConnectProgress Replayer::ReplaySocketCalls::CheckConnect(Socket socket, CallError& error) {
  const Event* event = replayer_.NextSocketEvent(EventKind::kProgress);
  if (event == nullptr) {
    error = {kNetworkDown, false};
    return ConnectProgress::kFailed;
  }
  // The sockets are the recording's own numbers, which the opens gave back.
  if (event->value != socket) {
    replayer_.Diverge(
        Join({"line ", std::to_string(event->line), ": the client looks at the connect of socket ",
              std::to_string(socket), " where the recording looked at socket ", std::to_string(event->value)}));
  }
  if (event->progress == ConnectProgress::kFailed) error = {event->error, false};
  return event->progress;
}

bool Replayer::ReplaySocketCalls::HasPeer(Socket) {
  const Event* event = replayer_.NextSocketEvent(EventKind::kPeer);
  return event != nullptr && event->ok;
}

void Replayer::Presented(FrameWatch& watch) {
  const std::optional<FrameDigest> digest = watch.Presented();
  frames_checked_ = watch.Frames();
  if (!digest) return;
  if (next_frame_ >= frame_events_.size()) return;
  const Event& expected = recording_.events[frame_events_[next_frame_]];
  if (expected.value != digest->frame) return;
  ++next_frame_;
  ++digests_checked_;
  std::string what;
  if (expected.digest != digest->digest)
    what += Join({", digest ", expected.digest, " expected, ", digest->digest, " shown"});
  if (expected.title != digest->title) {
    what += Join({", title \"", expected.title, "\" expected, \"", digest->title, "\" shown"});
  }
  if (expected.log != digest->log)
    what += Join({", console lines ", expected.log, " expected, ", digest->log, " shown"});
  if (!what.empty()) {
    Diverge(Join({"frame ", std::to_string(digest->frame), " (line ", std::to_string(expected.line), ")", what}));
  }
}

}  // namespace record
