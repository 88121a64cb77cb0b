#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/desktop.h"
#include "platform/core/event_loop.h"
#include "platform/sdl/native_window.h"
#include "platform/sdl/pump_rhythm.h"
#include "platform/sdl/x11_connection.h"

struct SDL_Window;
union SDL_Event;
struct SDL_WindowEvent;

namespace platform {

class Window;

// The desktop: each window an SDL window, its canvas copied to the window surface. OpenGL is
// never used; under Xvfb or over a remote display it would be Mesa's slow software renderer.
// Create it before the windows it serves, and let them go before it.
class SdlWindowSystem final : public Desktop {
 public:
  // Throws std::runtime_error when there is no display to open. `pump_clock` times when SDL's
  // event pump runs (PumpRhythm); the machine's clock unless given.
  explicit SdlWindowSystem(EventLoop& loop, const Clock* pump_clock = nullptr);
  ~SdlWindowSystem() override;
  SdlWindowSystem(const SdlWindowSystem&) = delete;
  SdlWindowSystem& operator=(const SdlWindowSystem&) = delete;

  // How much larger than its 96-dpi pixels each window appears on the screen: the desktop's own
  // factor unless set here (clamped to [kMinScale, kMaxScale]). Windows attached later use it;
  // positions and sizes the client sees stay in 96-dpi pixels.
  void SetScale(double scale) override;
  void SetWindowIcon(const Window& window, const std::uint32_t* argb, int size) override;
  double Scale() const { return scale_; }

  // Gives `window` an SDL window at its position and client size, hidden until the window is
  // shown. Focus on a form activates it; a window that is no form (the debug console) takes the
  // focus without any activation, so coming back from it activates nothing either.
  // Throws std::runtime_error when SDL cannot make the window.
  void AttachTo(Window& window, bool is_form = true) override;
  bool IsOnScreen(const WindowPlace& place) const override;
  WindowPlace Bounded(const WindowPlace& place) const override;
  // The SDL window behind `window`, or null when it has none.
  static SDL_Window* SdlWindowOf(const Window& window);

  void PumpInput() override;
  void WaitForInput(Micros timeout) override;
  void PaintAndPresent() override;

 private:
  // The bounds of the screen that shows enough of a window's title bar at `place` to take hold
  // of, in screen pixels; none when no screen does.
  void Translate(const SDL_Event& event);
  void TranslateWindowEvent(const SDL_WindowEvent& event);
  // Runs `action` on the window with SDL id `id` in its turn, if that window still exists then.
  template <typename Action>
  void PostTo(std::uint32_t id, Action action);

  EventLoop& loop_;
  std::shared_ptr<SdlWindowTable> table_;
  double scale_ = 1;
  MonotonicClock machine_clock_;
  const Clock& pump_clock_;
  // Null until the first window shows that SDL uses X11; without it SDL pumps and waits itself.
  std::unique_ptr<X11Connection> x11_;
  PumpRhythm pump_rhythm_;
  bool woken_ = false;  // the last wait ended on input or a signal
};

}  // namespace platform
