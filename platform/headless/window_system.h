#pragma once

#include "platform/core/event_loop.h"

namespace platform {

// No display at all: windows paint into their canvases and are never shown anywhere. With a
// virtual clock, waiting moves the clock instead of sleeping, so a whole program runs in a test.
class HeadlessWindowSystem final : public WindowSystem {
 public:
  HeadlessWindowSystem(EventLoop& loop, VirtualClock* virtual_clock = nullptr)
      : loop_(loop), virtual_clock_(virtual_clock) {}

  void PumpInput() override {}
  void WaitForInput(Micros timeout) override;
  void PaintAndPresent() override;

 private:
  EventLoop& loop_;
  VirtualClock* virtual_clock_;
};

}  // namespace platform
