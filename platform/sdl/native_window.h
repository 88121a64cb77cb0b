#pragma once

#include <cstdint>
#include <memory>

#include "platform/canvas/canvas.h"
#include "platform/core/window.h"
#include "platform/core/window_table.h"

struct SDL_Window;

namespace platform {

class SdlNativeWindow;

// Events name their window by its SDL id.
using SdlWindowTable = WindowTable<std::uint32_t, SdlNativeWindow>;

// A platform window's SDL window. Frames go to the window surface, never through OpenGL. On a
// scaled desktop the SDL window is `scale` times the platform window's size, and so is the
// picture of its canvas.
class SdlNativeWindow final : public NativeWindow {
 public:
  SdlNativeWindow(SDL_Window* window, std::shared_ptr<SdlWindowTable> table, double scale = 1);
  ~SdlNativeWindow() override;
  SdlNativeWindow(const SdlNativeWindow&) = delete;
  SdlNativeWindow& operator=(const SdlNativeWindow&) = delete;

  void SetTitle(const std::u16string& title) override;
  void Show() override;
  void Hide() override;
  void Raise() override;
  // SDL's full screen of the desktop's own size: no change of video mode, the window covering
  // its display; SDL gives the earlier size and place back when it ends.
  void SetFullScreen(bool on) override;
  // In 96-dpi pixels, like everything the platform window sees.
  int OuterWidth() const override;
  int OuterHeight() const override;
  std::optional<std::pair<int, int>> FrameCorner() const override;

  // Copies the canvas to the screen if it was drawn on since the last time or the screen lost
  // the pixels; an unchanged canvas costs nothing. Where the window is larger than the canvas
  // it shows `background`.
  void Present(const Canvas& canvas, Color background);
  // The screen lost what it showed (exposed, resized).
  void MarkDamaged() { damaged_ = true; }
  // SDL is shutting down before the platform window goes: the SDL window goes now.
  void Release();
  SDL_Window* Handle() const { return window_; }
  double Scale() const { return scale_; }

 private:
  SDL_Window* window_;
  std::shared_ptr<SdlWindowTable> table_;
  double scale_;
  std::uint64_t presented_generation_ = 0;
  bool damaged_ = true;
};

}  // namespace platform
