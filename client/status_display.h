#pragma once

namespace client {

// The heads-up display as the handlers beneath the window reach it: the status title and the
// frame-rate sampler behind its FPS figure.
class StatusDisplay {
 public:
  // Writes the title from the client state; an unchanged title costs nothing.
  virtual void RefreshStatusTitle() = 0;
  // Switches the sampler on; when it was off, the frame count starts again from zero.
  virtual void StartFrameRateSampler() = 0;
  virtual void StopFrameRateSampler() = 0;

 protected:
  ~StatusDisplay() = default;
};

}  // namespace client
