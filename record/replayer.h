#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/event_loop.h"
#include "platform/socket/host_resolver.h"
#include "record/frame_watch.h"
#include "record/recording.h"
#include "record/window_roles.h"

namespace record {

// Plays a recording back into the client, read from its file as the replay goes: each seam of the
// client answers from it (the replay halves beside the recording halves: time_layers.h,
// socket_layers.h, lookup_layers.h, present_layers.h, picture_layers.h), and each input the window system gave,
// and each look-up's answer, runs again right after the clock read it followed, so the loop makes
// the same turns. The first thing the client does that the recording does not have, and the first
// frame that shows otherwise, is the divergence; a line of the file that is refused ends the
// replay with the refusal.
class Replayer {
 public:
  // `reader` past the header.
  explicit Replayer(RecordingReader& reader);
  Replayer(const Replayer&) = delete;
  Replayer& operator=(const Replayer&) = delete;

  const Header& GetHeader() const { return reader_.GetHeader(); }
  // The loop that runs on the replay's clock, and the program's windows, to which the inputs go;
  // before its first clock read.
  void Attach(platform::EventLoop& loop, const WindowRoles& windows) {
    loop_ = &loop;
    windows_ = &windows;
  }
  // Whether the first divergence ends the loop (a check) or the replay goes on (shown).
  bool stopAtDivergence = true;

  // What the seams' replay halves ask: the loop's clock, read by read; the time of day, read by
  // read; the next socket call, when it is of `kind` (else the divergence, and null); a look-up
  // to answer when the recording's answer comes.
  platform::Micros ReadClock();
  std::int64_t ReadWall();
  const Event* NextSocketEvent(EventKind kind);
  // The next picture the session saved, or null (and the divergence) when it saved no more.
  const Event* NextPicture();
  void AskLookUp(platform::HostResolver::Answer answer) { lookups_.push_back(std::move(answer)); }
  void Diverge(std::string what);

  // After each present of the game window: checks the digest that falls on this frame.
  void Presented(FrameWatch& watch);

  // Once the loop has ended: what the recording has and the replay never asked for, as a
  // divergence.
  void CheckAllServed();

  // The first divergence: where and what.
  const std::optional<std::string>& Divergence() const { return divergence_; }
  // A line of the file that was refused: "line N: why". The replay ends there.
  const std::optional<std::string>& Refusal() const { return reader_.Error(); }
  // Every clock read of the recording has been served: the session is over. The loop ends there
  // for a file cut short, and at the read after it for one with its end line.
  bool Finished() const { return finished_; }
  // Once finished: the file has no end line (the session stopped without one), and the number of
  // its last whole line.
  bool EndsEarly() const { return reader_.EndsEarly(); }
  int LastLine() const { return reader_.LastLine(); }
  std::int64_t FramesChecked() const { return frames_checked_; }
  // The most the replay has held at once of what it read ahead of where it stands, in bytes.
  std::size_t MostBytesAhead() const { return most_queued_bytes_; }
  std::int64_t DigestsChecked() const { return digests_checked_; }

  // Recorded time: where the replay is, in ms.
  std::int64_t NowMs() const { return now_ms_; }
  // The recorded time the clock says next, for pacing a replay shown to a person.
  std::int64_t NextClockMs();

 private:
  enum Stream { kClockStream, kWallStream, kSocketStream, kPlaceStream, kFrameStream, kPictureStream, kStreams };
  // Reads on until `stream` has an event or the recording ends; false then.
  bool Fill(Stream stream);
  // Reads on only as far as an input or look-up run right after clock read `read` can be:
  // whether the next one is.
  bool FillPlacesUpTo(std::int64_t read);
  // One line more into its stream, or the end of the recording.
  void ReadOne();
  void RunWhatFollowsRead();
  // Whatever the client asks from here on, the recorded session never asked: it was cut short, or
  // it had ended.
  bool SessionOver() const { return reader_.EndsEarly() || past_end_; }
  void Run(const Event& event);

  RecordingReader& reader_;
  platform::EventLoop* loop_ = nullptr;
  const WindowRoles* windows_ = nullptr;

  // The events read and not yet served, each stream in the order of the file; the streams move on
  // together, so little waits here, and a replay that falls far behind the file ends.
  std::deque<Event> streams_[kStreams];
  std::size_t queued_bytes_ = 0;
  std::size_t most_queued_bytes_ = 0;
  Event current_socket_event_;
  Event current_picture_;
  bool at_end_ = false;

  std::int64_t reads_ = 0;
  std::int64_t now_ms_ = 0;
  platform::Micros now_micros_ = 0;
  std::deque<platform::HostResolver::Answer> lookups_;
  std::optional<std::string> divergence_;
  bool finished_ = false;
  bool past_end_ = false;  // the client read the clock after the recording's last read
  std::int64_t frames_checked_ = 0;
  std::int64_t digests_checked_ = 0;
};

}  // namespace record
