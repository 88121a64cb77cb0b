#include "record/replayer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/window.h"
#include "record/present_layers.h"
#include "record/record_line.h"

namespace record {
namespace {

// What the replay may hold of the file ahead of where it is. The streams move on together, so a
// real session keeps a few events here; a client that stops asking for one of them (a divergence
// the others have not shown yet) would otherwise hold the rest of the file.
constexpr std::size_t kMostQueuedBytes = 64 * 1024 * 1024;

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

std::size_t SizeOf(const Event& event) {
  return sizeof event + event.bytes.size() + event.title.size() + event.to.size() +
         event.addresses.size() * sizeof(platform::IpAddress);
}

}  // namespace

Replayer::Replayer(RecordingReader& reader) : reader_(reader) {}

bool Replayer::Fill(Stream stream) {
  while (streams_[stream].empty() && !at_end_) ReadOne();
  return !streams_[stream].empty();
}

void Replayer::ReadOne() {
  Event event;
  if (!reader_.Next(event)) {
    at_end_ = true;
    // A line the file refuses ends the replay where it stands.
    if (reader_.Error() && loop_ != nullptr) loop_->Quit();
    return;
  }
  Stream into;
  if (event.kind == EventKind::kClock) {
    into = kClockStream;
  } else if (event.kind == EventKind::kWall) {
    into = kWallStream;
  } else if (IsSocketCall(event.kind)) {
    into = kSocketStream;
  } else if (event.kind == EventKind::kInput || event.kind == EventKind::kLookup) {
    into = kPlaceStream;
  } else if (event.kind == EventKind::kFrame) {
    into = kFrameStream;
  } else if (event.kind == EventKind::kPicture) {
    into = kPictureStream;
  } else {
    return;  // the end line: the reader knows its read
  }
  queued_bytes_ += SizeOf(event);
  most_queued_bytes_ = std::max(most_queued_bytes_, queued_bytes_);
  streams_[into].push_back(std::move(event));
  if (queued_bytes_ > kMostQueuedBytes) {
    Diverge(Join({"the replay has fallen ", std::to_string(kMostQueuedBytes / (1024 * 1024)),
                  " MB behind the recording, at line ", std::to_string(reader_.LastLine())}));
    at_end_ = true;
  }
}

std::int64_t Replayer::NextClockMs() { return Fill(kClockStream) ? streams_[kClockStream].front().t : now_ms_; }

void Replayer::Diverge(std::string what) {
  if (divergence_) return;
  divergence_ = std::move(what);
  if (stopAtDivergence && loop_ != nullptr) loop_->Quit();
}

void Replayer::CheckAllServed() {
  // A file that ends early stops wherever the session was cut off: what it holds past the last
  // read is a pass the replay need not finish.
  if (reader_.Error() || reader_.EndsEarly()) return;
  if (Fill(kSocketStream)) {
    const Event& event = streams_[kSocketStream].front();
    Diverge(Join({"line ", std::to_string(event.line), ": the recording goes on with a socket call \"",
                  KindName(event.kind), "\" the replay never made"}));
  }
  if (Fill(kPictureStream)) {
    Diverge(Join({"line ", std::to_string(streams_[kPictureStream].front().line),
                  ": the recording saves a picture the replay never saved"}));
  }
  if (Fill(kFrameStream)) {
    const Event& event = streams_[kFrameStream].front();
    Diverge(Join({"frame ", std::to_string(event.value), " (line ", std::to_string(event.line),
                  "): never presented, the replay shows ", std::to_string(frames_checked_), " frames"}));
  }
}

platform::Micros Replayer::ReadClock() {
  ++reads_;
  std::deque<Event>& clocks = streams_[kClockStream];
  while (Fill(kClockStream) && clocks.front().read <= reads_) {
    now_micros_ = clocks.front().value;
    now_ms_ = now_micros_ / 1000;
    queued_bytes_ -= SizeOf(clocks.front());
    clocks.pop_front();
  }
  RunWhatFollowsRead();
  if (!finished_ && at_end_ && clocks.empty() && reads_ >= reader_.LastRead()) {
    finished_ = true;
    // A file cut short stops where it was cut. A session that wrote its end line went on after
    // its last read as far as the file shows: to the end of that pass of the loop, or to where
    // the process ended at once within it. The replay goes as far, up to its next read.
    if (reader_.EndsEarly() && loop_ != nullptr) loop_->Quit();
  }
  if (finished_ && !past_end_ && reads_ > reader_.LastRead()) {
    past_end_ = true;
    if (loop_ != nullptr) loop_->Quit();
  }
  return GetHeader().clockMicros + now_micros_;
}

bool Replayer::FillPlacesUpTo(std::int64_t read) {
  std::deque<Event>& places = streams_[kPlaceStream];
  // Clock reads never go back from one line of the file to the next (the reader refuses a file
  // in which they do): once a line names a later read than `read`, no input or look-up at `read`
  // or before follows it. Reading on to the next input, however far, would hold a quiet stretch
  // of the file whole.
  while (places.empty() && !at_end_ && reader_.LastRead() <= read) ReadOne();
  return !places.empty() && places.front().read <= read;
}

void Replayer::RunWhatFollowsRead() {
  std::vector<Event> posted;
  std::deque<Event>& places = streams_[kPlaceStream];
  while (FillPlacesUpTo(reads_)) {
    Event event = std::move(places.front());
    queued_bytes_ -= SizeOf(event);
    places.pop_front();
    // The system marks a window for painting as it reads its events, not as an input of the
    // loop's own.
    if (event.kind == EventKind::kInput && event.input.kind == platform::WindowInput::Kind::kExpose) {
      Run(event);
      continue;
    }
    posted.push_back(std::move(event));
  }
  if (posted.empty()) return;
  // What the loop ran as one input of its pass runs again as one, in this pass: the loop takes
  // its inbox right after the read. Through the inbox, not PostInput: a replay shown to a
  // person sends the input posted to the loop elsewhere (EventLoop::DivertInputTo).
  loop_->Inbox()->Post([this, posted = std::move(posted)] {
    for (const Event& event : posted) Run(event);
  });
}

void Replayer::Run(const Event& event) {
  if (event.kind == EventKind::kLookup) {
    if (lookups_.empty()) {
      Diverge(Join({"line ", std::to_string(event.line), ": a name's look-up answers, but the client asked for none"}));
      return;
    }
    platform::HostResolver::Answer answer = std::move(lookups_.front());
    lookups_.pop_front();
    answer(event.addresses);
    return;
  }
  platform::Window* window = windows_ != nullptr ? windows_->Find(event.window) : nullptr;
  if (window == nullptr) {
    Diverge(Join({"line ", std::to_string(event.line), ": input for the ", event.window.empty() ? "?" : event.window,
                  " window, which the client does not have"}));
    return;
  }
  ApplyInput(*window, event.input);
}

std::int64_t Replayer::ReadWall() {
  if (!Fill(kWallStream)) {
    if (!SessionOver()) Diverge("the client reads the time of day more often than the recording has");
    return GetHeader().wallMicros + now_ms_ * 1000;
  }
  const std::int64_t value = streams_[kWallStream].front().value;
  queued_bytes_ -= SizeOf(streams_[kWallStream].front());
  streams_[kWallStream].pop_front();
  return value;
}

const Event* Replayer::NextSocketEvent(EventKind kind) {
  if (!Fill(kSocketStream)) {
    // Past the end of a file cut short the session went on unrecorded, and past its last read a
    // session had ended: no divergence, and every call finds the network down.
    if (!SessionOver() && !reader_.Error()) {
      Diverge(Join({"the client makes a socket call (", KindName(kind), ") after the recording's last"}));
    }
    return nullptr;
  }
  std::deque<Event>& calls = streams_[kSocketStream];
  if (calls.front().kind != kind) {
    Diverge(Join({"line ", std::to_string(calls.front().line), ": the client makes a socket call \"", KindName(kind),
                  "\" where the recording has \"", KindName(calls.front().kind), "\""}));
    return nullptr;
  }
  current_socket_event_ = std::move(calls.front());
  queued_bytes_ -= SizeOf(current_socket_event_);
  calls.pop_front();
  return &current_socket_event_;
}

const Event* Replayer::NextPicture() {
  if (!Fill(kPictureStream)) {
    if (!reader_.EndsEarly() && !reader_.Error()) Diverge("the client saves a picture the recording does not have");
    return nullptr;
  }
  current_picture_ = std::move(streams_[kPictureStream].front());
  queued_bytes_ -= SizeOf(current_picture_);
  streams_[kPictureStream].pop_front();
  return &current_picture_;
}

void Replayer::Presented(FrameWatch& watch) {
  const std::optional<FrameDigest> digest = watch.Presented();
  frames_checked_ = watch.Frames();
  if (!digest || !Fill(kFrameStream)) return;
  const Event& expected = streams_[kFrameStream].front();
  if (expected.value != digest->frame) return;
  ++digests_checked_;
  const std::string difference = FrameDifference(expected, *digest);
  if (!difference.empty()) {
    Diverge(Join({"frame ", std::to_string(digest->frame), " (line ", std::to_string(expected.line), ")", difference}));
  }
  queued_bytes_ -= SizeOf(expected);
  streams_[kFrameStream].pop_front();
}

}  // namespace record
