#include "platform/sdl/native_window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/desktop_scale.h"
#include "text/codepage.h"

namespace platform {
namespace {

struct Borders {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// Without a window manager there is no frame, and SDL may not know it yet right after showing.
Borders BordersOf(SDL_Window* window) {
  Borders b;
  if (SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) != 0) return {};
  return b;
}

void CopyPixels(const Canvas& canvas, SDL_Surface* surface, int width, int height) {
  const auto* source = reinterpret_cast<const std::uint8_t*>(canvas.Pixels());
  auto* target = static_cast<std::uint8_t*>(surface->pixels);
  if (surface->format->format == SDL_PIXELFORMAT_XRGB8888) {
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
      std::memcpy(target + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                  source + static_cast<std::ptrdiff_t>(y) * canvas.StrideBytes(), row_bytes);
    }
  } else {
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_XRGB8888, source, canvas.StrideBytes(), surface->format->format,
                      target, surface->pitch);
  }
}

// The canvas enlarged onto the surface, each screen pixel taking the canvas pixel under it, as a
// desktop enlarges a program drawn for 96 dpi. Returns the width and height it covers, cut to
// the surface; nothing is covered when SDL fails.
SDL_Rect StretchPixels(const Canvas& canvas, SDL_Surface* surface, double scale) {
  // SDL only reads the canvas here, but takes a mutable pointer.
  SDL_Surface* source =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(canvas.Pixels()), canvas.Width(), canvas.Height(),
                                         32, canvas.StrideBytes(), SDL_PIXELFORMAT_XRGB8888);
  if (source == nullptr) return {};
  const int width = ToScreen(canvas.Width(), scale);
  const int height = ToScreen(canvas.Height(), scale);
  SDL_Rect target{0, 0, width, height};  // SDL cuts it to the surface, and the source with it
  const bool drawn = SDL_BlitScaled(source, nullptr, surface, &target) == 0;
  SDL_FreeSurface(source);
  if (!drawn) return {};
  return {0, 0, std::min(width, surface->w), std::min(height, surface->h)};
}

void FillOutside(SDL_Surface* surface, int width, int height, Color background) {
  const Uint32 pixel =
      SDL_MapRGB(surface->format, background & 0xFF, (background >> 8) & 0xFF, (background >> 16) & 0xFF);
  if (surface->w > width) {
    const SDL_Rect right{width, 0, surface->w - width, surface->h};
    SDL_FillRect(surface, &right, pixel);
  }
  if (surface->h > height) {
    const SDL_Rect below{0, height, width, surface->h - height};
    SDL_FillRect(surface, &below, pixel);
  }
}

}  // namespace

SdlNativeWindow::SdlNativeWindow(SDL_Window* window, std::shared_ptr<SdlWindowTable> table, double scale)
    : window_(window), table_(std::move(table)), scale_(scale) {}

SdlNativeWindow::~SdlNativeWindow() {
  table_->Remove(this);
  Release();
}

void SdlNativeWindow::Release() {
  if (window_ == nullptr) return;
  SDL_DestroyWindow(window_);
  window_ = nullptr;
}

void SdlNativeWindow::SetTitle(const std::u16string& title) {
  if (window_ != nullptr) SDL_SetWindowTitle(window_, text::ToUtf8(title).c_str());
}

void SdlNativeWindow::Show() {
  if (window_ == nullptr) return;
  SDL_ShowWindow(window_);
  // Under a bare X server no window manager hands out the keyboard: take it, as a window
  // shown on Windows does.
  SDL_RaiseWindow(window_);
  SDL_SetWindowInputFocus(window_);
  damaged_ = true;
}

std::optional<std::pair<int, int>> SdlNativeWindow::FrameCorner() const {
  if (window_ == nullptr || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0) return std::nullopt;
  // SDL gives the client area's corner; the frame is around it.
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  const Borders b = BordersOf(window_);
  return std::pair{PointFromScreen(x - b.left, scale_), PointFromScreen(y - b.top, scale_)};
}

void SdlNativeWindow::Hide() {
  if (window_ != nullptr) SDL_HideWindow(window_);
}

void SdlNativeWindow::Raise() {
  if (window_ != nullptr) SDL_RaiseWindow(window_);
}

void SdlNativeWindow::SetFullScreen(bool on) {
  if (window_ == nullptr) return;
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  damaged_ = true;
}

int SdlNativeWindow::OuterWidth() const {
  if (window_ == nullptr) return 0;
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  const Borders b = BordersOf(window_);
  return FromScreen(width + b.left + b.right, scale_);
}

int SdlNativeWindow::OuterHeight() const {
  if (window_ == nullptr) return 0;
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  const Borders b = BordersOf(window_);
  return FromScreen(height + b.top + b.bottom, scale_);
}

void SdlNativeWindow::Present(const Canvas& canvas, Color background) {
  if (window_ == nullptr) return;
  if (!damaged_ && canvas.Generation() == presented_generation_) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;  // stays damaged: the next frame tries again
  int width = std::min(canvas.Width(), surface->w);
  int height = std::min(canvas.Height(), surface->h);
  if (scale_ != 1) {
    const SDL_Rect covered = width > 0 && height > 0 ? StretchPixels(canvas, surface, scale_) : SDL_Rect{};
    width = covered.w;
    height = covered.h;
  } else {
    const bool must_lock = SDL_MUSTLOCK(surface);
    if (must_lock && SDL_LockSurface(surface) != 0) return;
    if (width > 0 && height > 0) CopyPixels(canvas, surface, width, height);
    if (must_lock) SDL_UnlockSurface(surface);
  }
  FillOutside(surface, std::max(width, 0), std::max(height, 0), background);
  if (SDL_UpdateWindowSurface(window_) != 0) return;
  presented_generation_ = canvas.Generation();
  damaged_ = false;
}

}  // namespace platform
