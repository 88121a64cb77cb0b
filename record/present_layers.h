#pragma once

// The presented frames: the recording's half writes a digest line every kFramesPerDigest frames
// of the game window that showed something new, the replay's half (Replayer::Presented) compares
// the replay's frame with it.
#include <functional>
#include <string>

#include "platform/core/desktop.h"
#include "record/frame_watch.h"
#include "record/recorder.h"
#include "record/recording.h"

namespace record {

// The desktop of the build, with a digest line every kFramesPerDigest presented frames of the
// game window, and the recorder's lines handed to its file at each present.
class RecordingDesktop final : public platform::Desktop {
 public:
  RecordingDesktop(platform::Desktop& inner, Recorder& recorder, FrameWatch& watch)
      : inner_(inner), recorder_(recorder), watch_(watch) {}

  void AttachTo(platform::Window& window, bool is_form) override { inner_.AttachTo(window, is_form); }
  void SetScale(double scale) override { inner_.SetScale(scale); }
  bool IsOnScreen(const platform::WindowPlace& place) const override { return inner_.IsOnScreen(place); }
  void SetWindowIcon(const platform::Window& window, const std::uint32_t* argb, int size) override {
    inner_.SetWindowIcon(window, argb, size);
  }
  void PumpInput() override { inner_.PumpInput(); }
  void WaitForInput(platform::Micros timeout) override { inner_.WaitForInput(timeout); }
  void PaintAndPresent() override;
  // Runs after each present, where a pass of the loop is whole: a recording ended by a signal
  // quits the loop from here, and one that another thread ends is finished here.
  std::function<void()> afterPresent;

 private:
  platform::Desktop& inner_;
  Recorder& recorder_;
  FrameWatch& watch_;
};

// A frame line for `digest`.
void WriteFrame(Recorder& recorder, const FrameDigest& digest);
// How the frame `shown` differs from the frame line `expected`: ", digest ... expected, ... shown"
// and so on for the title and the console's lines; empty when it does not.
std::string FrameDifference(const Event& expected, const FrameDigest& shown);

}  // namespace record
