#include "platform/sdl/window_icon.h"

#include <SDL.h>

#include "platform/sdl/window_system.h"

namespace platform {

void SetSdlWindowIcon(const Window& window, const std::uint32_t* argb, int size) {
  SDL_Window* sdl_window = SdlWindowSystem::SdlWindowOf(window);
  if (sdl_window == nullptr) return;
  // SDL copies the pixels into the window's icon property; the surface only lends them.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(argb), size, size, 32, size * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(sdl_window, icon);
  SDL_FreeSurface(icon);
}

void SdlWindowSystem::SetWindowIcon(const Window& window, const std::uint32_t* argb, int size) {
  SetSdlWindowIcon(window, argb, size);
}

}  // namespace platform
