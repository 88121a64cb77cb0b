#pragma once

// The recording's layers: each stands at one of the client's seams, passes every call through
// to what the client would use without it, and writes down what came back.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/desktop.h"
#include "platform/core/event_loop.h"
#include "platform/core/wall_clock.h"
#include "platform/socket/call_table.h"
#include "platform/socket/host_resolver.h"
#include "record/frame_watch.h"
#include "record/recorder.h"

namespace record {

// The loop's clock on a grid of 1/960 s, sixteen steps to each 60 Hz tick of the timers: a loop
// that reads its clock many times a frame then reads few distinct values, and the file stays
// small, while every tick still falls due at its own time (a loop that wakes at a tick reads
// that tick, not the step before it, and sleeps no second time).
class RecordingClock final : public platform::Clock {
 public:
  RecordingClock(const platform::Clock& inner, Recorder& recorder) : inner_(inner), recorder_(recorder) {}
  platform::Micros Now() const override;

 private:
  const platform::Clock& inner_;
  Recorder& recorder_;
  // The step the last read fell in, [from, to): most reads fall in the same one.
  mutable platform::Micros step_from_ = 0, step_to_ = 0;
};

// The last step of the recording clock's grid at or before `at`.
platform::Micros ClockStepAtOrBefore(platform::Micros at);

class RecordingWallClock final : public platform::WallClock {
 public:
  RecordingWallClock(const platform::WallClock& inner, Recorder& recorder) : inner_(inner), recorder_(recorder) {}
  std::int64_t NowMicros() const override;

 private:
  const platform::WallClock& inner_;
  Recorder& recorder_;
};

class RecordingSocketCalls final : public platform::SocketCalls {
 public:
  RecordingSocketCalls(platform::SocketCalls& inner, Recorder& recorder) : inner_(inner), recorder_(recorder) {}

  Socket OpenStream(platform::AddressFamily family, CallError& error) override;
  bool SetNonBlocking(Socket socket, CallError& error) override;
  void SetNoDelay(Socket socket) override { inner_.SetNoDelay(socket); }
  bool Connect(Socket socket, const platform::Endpoint& to, CallError& error) override;
  ConnectProgress CheckConnect(Socket socket, CallError& error) override;
  void ShutdownBoth(Socket socket) override { inner_.ShutdownBoth(socket); }
  void Release(Socket socket) override { inner_.Release(socket); }
  std::ptrdiff_t Send(Socket socket, const char* bytes, std::size_t size, CallError& error) override;
  std::ptrdiff_t Receive(Socket socket, char* buffer, std::size_t size, bool peek, CallError& error) override;
  bool HasPeer(Socket socket) override;

 private:
  platform::SocketCalls& inner_;
  Recorder& recorder_;
  // What the last look saw and how much of it has been taken since: a look sees the untaken
  // rest again, and a receive takes what a look saw, so neither is written twice.
  std::string last_look_;
  std::size_t taken_ = 0;
};

class RecordingResolver final : public platform::HostResolver {
 public:
  RecordingResolver(platform::HostResolver& inner, Recorder& recorder) : inner_(inner), recorder_(recorder) {}
  void LookUp(const std::string& name, Answer answer) override;

 private:
  platform::HostResolver& inner_;
  Recorder& recorder_;
};

// Writes down each input the window system hands one of `loop`'s windows, and lets it through.
platform::WindowInputGate RecordingInputGate(platform::EventLoop& loop, Recorder& recorder);

// The desktop of the build, with a digest line every kFramesPerDigest presented frames of the
// game window, and the recorder's lines handed to its file at each present.
class RecordingDesktop final : public platform::Desktop {
 public:
  RecordingDesktop(platform::Desktop& inner, Recorder& recorder, FrameWatch& watch)
      : inner_(inner), recorder_(recorder), watch_(watch) {}

  void AttachTo(platform::Window& window, bool is_form) override { inner_.AttachTo(window, is_form); }
  void SetScale(double scale) override { inner_.SetScale(scale); }
  void SetWindowIcon(const platform::Window& window, const std::uint32_t* argb, int size) override {
    inner_.SetWindowIcon(window, argb, size);
  }
  void PumpInput() override { inner_.PumpInput(); }
  void WaitForInput(platform::Micros timeout) override { inner_.WaitForInput(timeout); }
  void PaintAndPresent() override;
  // Runs after each present; a recording ended by a signal quits the loop from here.
  std::function<void()> afterPresent;

 private:
  platform::Desktop& inner_;
  Recorder& recorder_;
  FrameWatch& watch_;
};

// A frame line for `digest`, as both the recorder and the replay's report write it.
void WriteFrame(Recorder& recorder, const FrameDigest& digest);

}  // namespace record
