#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/event_loop.h"
#include "platform/core/wall_clock.h"
#include "platform/socket/call_table.h"
#include "platform/socket/host_resolver.h"
#include "record/frame_watch.h"
#include "record/recording.h"

namespace record {

// Plays a recording back into the client: its seams (the loop's clock, the time of day, the
// socket calls, name look-ups) answer from the file in order, and each input the window
// system gave, and each look-up's answer, runs again right after the clock read it followed,
// so the loop makes the same turns. The first thing the client does that the recording does
// not have, and the first frame that shows otherwise, is the divergence.
class Replayer {
 public:
  explicit Replayer(const Recording& recording);
  Replayer(const Replayer&) = delete;
  Replayer& operator=(const Replayer&) = delete;

  // The loop that runs on Clock(), to which the inputs go; before its first clock read.
  void Attach(platform::EventLoop& loop) { loop_ = &loop; }
  // Whether the first divergence ends the loop (a check) or the replay goes on (shown).
  bool stopAtDivergence = true;

  platform::Clock& Clock() { return clock_; }
  const platform::WallClock& WallClock() const { return wall_clock_; }
  platform::SocketCalls& SocketCalls() { return socket_calls_; }
  platform::HostResolver& Resolver() { return resolver_; }

  // After each present of the game window: checks the digest that falls on this frame.
  void Presented(FrameWatch& watch);

  // Once the loop has ended: what the recording has and the replay never asked for, as a
  // divergence.
  void CheckAllServed();

  // The first divergence: where and what.
  const std::optional<std::string>& Divergence() const { return divergence_; }
  // Every clock read of the recording has been served: the session is over.
  bool Finished() const { return finished_; }
  std::int64_t FramesChecked() const { return frames_checked_; }
  std::int64_t DigestsChecked() const { return digests_checked_; }

  // Recorded time: where the replay is and how long the recording lasts, in ms.
  std::int64_t NowMs() const { return now_ms_; }
  std::int64_t LengthMs() const;
  // The recorded time the clock says next, for pacing a replay shown to a person.
  std::int64_t NextClockMs() const;

 private:
  class ReplayClock final : public platform::Clock {
   public:
    explicit ReplayClock(Replayer& replayer) : replayer_(replayer) {}
    platform::Micros Now() const override { return replayer_.ReadClock(); }

   private:
    Replayer& replayer_;
  };
  class ReplayWallClock final : public platform::WallClock {
   public:
    explicit ReplayWallClock(Replayer& replayer) : replayer_(replayer) {}
    std::int64_t NowMicros() const override { return replayer_.ReadWall(); }

   private:
    Replayer& replayer_;
  };
  class ReplaySocketCalls final : public platform::SocketCalls {
   public:
    explicit ReplaySocketCalls(Replayer& replayer) : replayer_(replayer) {}
    Socket OpenStream(platform::AddressFamily family, CallError& error) override;
    bool SetNonBlocking(Socket socket, CallError& error) override;
    void SetNoDelay(Socket) override {}
    bool Connect(Socket socket, const platform::Endpoint& to, CallError& error) override;
    ConnectProgress CheckConnect(Socket socket, CallError& error) override;
    void ShutdownBoth(Socket) override {}
    void Release(Socket) override {}
    std::ptrdiff_t Send(Socket socket, const char* bytes, std::size_t size, CallError& error) override;
    std::ptrdiff_t Receive(Socket socket, char* buffer, std::size_t size, bool peek, CallError& error) override;
    bool HasPeer(Socket socket) override;

   private:
    Replayer& replayer_;
    std::string last_look_;
    std::size_t taken_ = 0;
  };
  class ReplayResolver final : public platform::HostResolver {
   public:
    explicit ReplayResolver(Replayer& replayer) : replayer_(replayer) {}
    void LookUp(const std::string& name, Answer answer) override;

   private:
    Replayer& replayer_;
  };

  platform::Micros ReadClock();
  std::int64_t ReadWall();
  // The next socket call's event if it is of `kind`; else the divergence, and null.
  const Event* NextSocketEvent(EventKind kind);
  void RunWhatFollowsRead();
  void Diverge(std::string what);

  const Recording& recording_;
  platform::EventLoop* loop_ = nullptr;
  ReplayClock clock_{*this};
  ReplayWallClock wall_clock_{*this};
  ReplaySocketCalls socket_calls_{*this};
  ReplayResolver resolver_{*this};

  // Where each stream of events stands: indexes into recording_.events.
  std::vector<std::size_t> clock_events_, wall_events_, socket_events_, place_events_, frame_events_;
  std::size_t next_clock_ = 0, next_wall_ = 0, next_socket_ = 0, next_place_ = 0, next_frame_ = 0;
  std::int64_t reads_ = 0;
  std::int64_t end_read_ = 0;
  std::int64_t now_ms_ = 0;
  platform::Micros now_micros_ = 0;
  std::vector<platform::HostResolver::Answer> lookups_;
  std::optional<std::string> divergence_;
  bool finished_ = false;
  std::int64_t frames_checked_ = 0;
  std::int64_t digests_checked_ = 0;
};

}  // namespace record
