/*
 * Wraps the client's clock, wall clock, sockets, resolver, window input and desktop. Calls go to
 * the wrapped object first, and its result is written as a line through one shared Recorder before
 * the caller gets it, so the order of lines follows the order in which results came back. Look-up
 * answers and window inputs also carry the recorder's clock-read count, which ties them to a place
 * in the loop. Presenting a frame flushes the recorder.
 */
#include "record/recording_layers.h"

#include <algorithm>
#include <cstring>

#include "platform/core/window.h"

namespace record {
namespace {

// Call only after a failed call, when `error` has been filled in. "nc" appears only when true, so
// a line without it means false.
void AddFailure(LineWriter& line, const platform::SocketCalls::CallError& error) {
  line.Add("e", static_cast<std::int64_t>(error.code));
  if (error.noConnection) line.Add("nc", true);
}

// A look-up's answer as its line holds it: the addresses' text, separated by single spaces.
std::string AddressListText(const std::vector<platform::IpAddress>& addresses) {
  std::string text;
  for (const platform::IpAddress& address : addresses) {
    if (!text.empty()) text += ' ';
    text += address.Text();
  }
  return text;
}

// The position is taken from the loop's list at the time of the call. A window that is not in the
// list gives the list's size, one past the last index.
int WindowIndex(const platform::EventLoop& loop, const platform::Window& window) {
  const std::vector<platform::Window*>& windows = loop.Windows();
  return static_cast<int>(std::find(windows.begin(), windows.end(), &window) - windows.begin());
}

}  // namespace

platform::Micros ClockStepAtOrBefore(platform::Micros at) {
  constexpr std::int64_t kStepsPerSecond = 960, kMicrosPerSecond = 1'000'000;
  static_assert(kStepsPerSecond % platform::kClockTicksPerSecond == 0);
  // Both ends rounded as the ticks' own times are (platform::TickTime), so that a tick's time
  // is a step's.
  std::int64_t step = at * kStepsPerSecond / kMicrosPerSecond;
  // Division truncates toward zero, so a negative time lands one step late: -1 gives step 0 and is
  // moved back to step -1.
  if (step * kMicrosPerSecond > at * kStepsPerSecond) --step;
  const std::int64_t time = step * kMicrosPerSecond;
  // Rounds up for either sign, as a negative remainder means truncation has already done so. Step
  // 1 is 1041.67 µs and becomes 1042, so 1041 still belongs to step 0.
  return time / kStepsPerSecond + (time % kStepsPerSecond > 0 ? 1 : 0);
}

platform::Micros RecordingClock::Now() const {
  const platform::Micros now = inner_.Now();
  // Both bounds start at 0, an empty range, so the first read always computes its step.
  if (now < step_from_ || now >= step_to_) {
    step_from_ = ClockStepAtOrBefore(now);
    // The next step's time: a step is 1041 or 1042 µs, and the next starts at the first
    // microsecond whose step differs.
    step_to_ = step_from_ + 1041;
    // From 2084 the next step starts at 3125, 1041 later; from 0, the time 1041 still falls in
    // step 0, so the bound moves to 1042.
    if (ClockStepAtOrBefore(step_to_) == step_from_) ++step_to_;
  }
  // Reported on every read, even within the same step, and with the rounded time the caller gets,
  // not the inner clock's.
  recorder_.ClockRead(step_from_);
  return step_from_;
}

std::int64_t RecordingWallClock::NowMicros() const {
  const std::int64_t now = inner_.NowMicros();
  LineWriter line = recorder_.Event("wall");
  line.Add("us", now);
  recorder_.Write(line);
  return now;
}

platform::SocketCalls::Socket RecordingSocketCalls::OpenStream(platform::AddressFamily family, CallError& error) {
  const Socket socket = inner_.OpenStream(family, error);
  LineWriter line = recorder_.Event("open");
  if (socket == platform::socket_calls::kNoSocket) {
    AddFailure(line, error);
  } else {
    line.Add("s", static_cast<std::int64_t>(socket));
  }
  recorder_.Write(line);
  // The remembered look is not kept per socket, so it is dropped here; otherwise a new
  // connection's bytes could be matched against the old one's.
  last_look_.clear();
  taken_ = 0;
  return socket;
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

bool RecordingSocketCalls::Connect(Socket socket, const platform::Endpoint& to, CallError& error) {
  const bool connected = inner_.Connect(socket, to, error);
  LineWriter line = recorder_.Event("connect");
  line.Add("to", to.Text());
  if (connected)
    line.Add("ok", true);
  else
    AddFailure(line, error);
  recorder_.Write(line);
  return connected;
}

std::ptrdiff_t RecordingSocketCalls::Send(Socket socket, const char* bytes, std::size_t size, CallError& error) {
  const std::ptrdiff_t sent = inner_.Send(socket, bytes, size, error);
  LineWriter line = recorder_.Event("send");
  // Zero counts as success. Only the count is written, not the bytes sent.
  if (sent < 0)
    AddFailure(line, error);
  else
    line.Add("n", static_cast<std::int64_t>(sent));
  recorder_.Write(line);
  return sent;
}

std::ptrdiff_t RecordingSocketCalls::Receive(Socket socket, char* buffer, std::size_t size, bool peek,
                                             CallError& error) {
  const std::ptrdiff_t received = inner_.Receive(socket, buffer, size, peek, error);
  LineWriter line = recorder_.Event(peek ? "peek" : "recv");
  // A failure leaves the remembered look as it is, since no bytes were taken.
  if (received < 0) {
    AddFailure(line, error);
    recorder_.Write(line);
    return received;
  }
  const std::string_view got(buffer, static_cast<std::size_t>(received));
  // The part of the last look not yet received. `substr` throws on a start past the end, which the
  // `min` rules out.
  const std::string_view rest = std::string_view(last_look_).substr(std::min(taken_, last_look_.size()));
  line.Add("n", static_cast<std::int64_t>(received));
  if (peek) {
    // After a look at "HELLO" with 2 bytes taken, a look at "LLOWORLD" writes keep 3 and only
    // "WORLD".
    std::size_t keep = 0;
    while (keep < got.size() && keep < rest.size() && got[keep] == rest[keep]) ++keep;
    line.Add("keep", static_cast<std::int64_t>(keep)).Add("d", got.substr(keep));
    last_look_.assign(got);
    taken_ = 0;
  } else if (rest.starts_with(got)) {
    // The bytes already stand in an earlier look's line, so "n" alone is enough to recover them.
    taken_ += got.size();
  } else {
    // Bytes that differ from the rest, or run past it, are written whole, and the next look then
    // starts from nothing.
    line.Add("d", got);
    last_look_.clear();
    taken_ = 0;
  }
  recorder_.Write(line);
  return received;
}

platform::SocketCalls::ConnectProgress RecordingSocketCalls::CheckConnect(Socket socket, CallError& error) {
  const ConnectProgress progress = inner_.CheckConnect(socket, error);
  LineWriter line = recorder_.Event("progress");
  line.Add("s", static_cast<std::int64_t>(socket));
  switch (progress) {
    case ConnectProgress::kPending: line.Add("state", "pending"); break;
    case ConnectProgress::kUp: line.Add("state", "up"); break;
    case ConnectProgress::kFailed: line.Add("state", "failed").Add("e", static_cast<std::int64_t>(error.code)); break;
  }
  recorder_.Write(line);
  return progress;
}

bool RecordingSocketCalls::HasPeer(Socket socket) {
  const bool peer = inner_.HasPeer(socket);
  LineWriter line = recorder_.Event("peer");
  line.Add("ok", peer);
  recorder_.Write(line);
  return peer;
}

void RecordingResolver::LookUp(const std::string& name, Answer answer) {
  // Captures the recorder by reference, so it must outlive every pending look-up; the layer itself
  // is not captured.
  inner_.LookUp(name, [&recorder = recorder_, answer = std::move(answer)](std::vector<platform::IpAddress> addresses) {
    // The answer runs as an input of the loop, right after the read of its pass.
    LineWriter line = recorder.Event("lookup");
    line.Add("r", recorder.Reads()).Add("addresses", AddressListText(addresses));
    // Written before the answer runs, so whatever the answer sets off is recorded after it.
    recorder.Write(line);
    answer(std::move(addresses));
  });
}

platform::WindowInputGate RecordingInputGate(platform::EventLoop& loop, Recorder& recorder) {
  // The gate holds references to the loop and the recorder, so both must outlive it.
  return [&loop, &recorder](platform::Window& window, const platform::WindowInput& input) {
    using Kind = platform::WindowInput::Kind;
    LineWriter line = recorder.Event(InputName(input.kind));
    line.Add("r", recorder.Reads()).Add("w", static_cast<std::int64_t>(WindowIndex(loop, window)));
    switch (input.kind) {
      case Kind::kKeyDown:
      case Kind::kKeyUp:
        line.Add("key", static_cast<std::int64_t>(input.a)).Add("place", static_cast<std::int64_t>(input.b));
        break;
      case Kind::kRightClick:
      case Kind::kLeftClick:
        line.Add("x", static_cast<std::int64_t>(input.a)).Add("y", static_cast<std::int64_t>(input.b));
        break;
      case Kind::kResize:
        line.Add("width", static_cast<std::int64_t>(input.a)).Add("height", static_cast<std::int64_t>(input.b));
        break;
      // Other kinds are told apart by the line's name and carry only the read count and the
      // window.
      default: break;
    }
    recorder.Write(line);
    return true;
  };
}

void WriteFrame(Recorder& recorder, const FrameDigest& digest) {
  LineWriter line = recorder.Event("frame");
  line.Add("n", digest.frame).Add("digest", digest.digest).Add("title", digest.title).Add("log", digest.log);
  recorder.Write(line);
}

void RecordingDesktop::PaintAndPresent() {
  inner_.PaintAndPresent();
  // Asked after the inner present, so the digest belongs to the frame just shown; most presents
  // may give none.
  if (std::optional<FrameDigest> digest = watch_.Presented()) WriteFrame(recorder_, *digest);
  // Flushed before the callback, which may end the loop.
  recorder_.Flush();
  if (afterPresent) afterPresent();
}

}  // namespace record
