// The window-system test on SDL: input pushed onto SDL's event queue as the X11 driver would
// push it, and the screen read from each window's surface.
#include <SDL.h>

#include <cstdlib>
#include <optional>

#include "platform/sdl/window_system.h"
#include "tests/platform/window_system_test.h"

namespace platform {
namespace {

// An X server resets when its last client leaves, and drops the connections made meanwhile: one
// window system held for the whole run keeps it from resetting between tests.
class DisplayHeldOpen : public ::testing::Environment {
 public:
  void SetUp() override {
    if (WhyNoDesktop() == nullptr) held_.emplace(loop_);
  }
  void TearDown() override { held_.reset(); }

 private:
  VirtualClock clock_;
  EventLoop loop_{clock_};
  std::optional<SdlWindowSystem> held_;
};
::testing::Environment* const kDisplayHeldOpen = ::testing::AddGlobalTestEnvironment(new DisplayHeldOpen);

// The keys other than letters that the tests press: the SDL key that gives each code, and the
// scancode of the place where a US keyboard has it.
struct SdlKey {
  std::uint16_t virtualKey;
  SDL_Keycode key;
  SDL_Scancode place;
};
constexpr SdlKey kKeys[] = {
    {0x10, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT}, {0x12, SDLK_LALT, SDL_SCANCODE_LALT},
    {0x79, SDLK_F10, SDL_SCANCODE_F10},       {0x71, SDLK_F2, SDL_SCANCODE_F2},
    {0xBC, SDLK_COMMA, SDL_SCANCODE_COMMA},
};

bool IsLetter(std::uint16_t code) { return code >= 'A' && code <= 'Z'; }

// What SDL reports for the key of the layout that gives `virtual_key`, lying at `place`.
SDL_Keysym KeysymFor(std::uint16_t virtual_key, std::uint16_t place) {
  SDL_Keysym keysym{};
  if (IsLetter(virtual_key)) keysym.sym = SDLK_a + (virtual_key - 'A');
  if (IsLetter(place)) keysym.scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (place - 'A'));
  for (const SdlKey& key : kKeys) {
    if (key.virtualKey == virtual_key) keysym.sym = key.key;
    if (key.virtualKey == place) keysym.scancode = key.place;
  }
  return keysym;
}

class SdlDriver final : public DesktopDriver {
 public:
  SdlDriver() { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }  // what earlier tests' windows left behind

  void KeyAt(const Window& window, Stroke stroke, std::uint16_t virtual_key, std::uint16_t place) override {
    SDL_Event event{};
    event.type = stroke == Stroke::kUp ? SDL_KEYUP : SDL_KEYDOWN;
    event.key.windowID = Id(window);
    event.key.repeat = stroke == Stroke::kRepeat;
    event.key.keysym = KeysymFor(virtual_key, place);
    EXPECT_NE(event.key.keysym.sym, SDLK_UNKNOWN) << "no SDL key for " << virtual_key;
    EXPECT_NE(event.key.keysym.scancode, SDL_SCANCODE_UNKNOWN) << "no SDL scancode for " << place;
    Push(event);
  }
  void RightButton(const Window& window, bool pressed, int x, int y) override {
    SDL_Event event{};
    event.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = Id(window);
    event.button.button = SDL_BUTTON_RIGHT;
    event.button.x = x;
    event.button.y = y;
    Push(event);
  }
  void Focus(const Window& window, bool gained) override {
    PushWindowEvent(window, gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
  }
  void CloseButton(const Window& window) override { PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE); }
  void Quit() override {
    SDL_Event event{};
    event.type = SDL_QUIT;
    Push(event);
  }
  // Through the X server, which answers with the new size.
  void Resize(const Window& window, Pixels size) override { SDL_SetWindowSize(Sdl(window), size.first, size.second); }
  void Expose(const Window& window) override { PushWindowEvent(window, SDL_WINDOWEVENT_EXPOSED); }

  bool Shown(const Window& window) override { return !(SDL_GetWindowFlags(Sdl(window)) & SDL_WINDOW_HIDDEN); }
  std::string Caption(const Window& window) override { return SDL_GetWindowTitle(Sdl(window)); }
  Pixels ClientSize(const Window& window) override {
    Pixels size{-1, -1};
    SDL_GetWindowSize(Sdl(window), &size.first, &size.second);
    return size;
  }
  Pixels FramePosition(const Window& window) override {
    Pixels position{-1, -1};
    SDL_GetWindowPosition(Sdl(window), &position.first, &position.second);
    return position;
  }
  bool Sizeable(const Window& window) override { return SDL_GetWindowFlags(Sdl(window)) & SDL_WINDOW_RESIZABLE; }
  std::uint32_t ScreenPixel(const Window& window, int x, int y) override {
    SDL_Surface* surface = SDL_GetWindowSurface(Sdl(window));
    Uint32* pixel = PixelOf(surface, x, y);
    if (pixel == nullptr) return 0xDEADBEEF;
    Uint8 r, g, b;
    SDL_GetRGB(*pixel, surface->format, &r, &g, &b);
    return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
  }
  void SetScreenPixel(const Window& window, int x, int y, std::uint32_t rgb) override {
    SDL_Surface* surface = SDL_GetWindowSurface(Sdl(window));
    Uint32* pixel = PixelOf(surface, x, y);
    ASSERT_NE(pixel, nullptr);
    *pixel = SDL_MapRGB(surface->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
  NativeId Native(const Window& window) override { return Id(window); }
  bool Exists(NativeId native) override { return SDL_GetWindowFromID(static_cast<Uint32>(native)) != nullptr; }

 private:
  static SDL_Window* Sdl(const Window& window) { return SdlWindowSystem::SdlWindowOf(window); }
  static Uint32 Id(const Window& window) { return SDL_GetWindowID(Sdl(window)); }

  // One pixel of a 32-bit surface; null outside it.
  static Uint32* PixelOf(SDL_Surface* surface, int x, int y) {
    if (surface == nullptr || surface->format->BytesPerPixel != 4 || x < 0 || y < 0 || x >= surface->w ||
        y >= surface->h) {
      return nullptr;
    }
    auto* row = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    return reinterpret_cast<Uint32*>(row) + x;
  }

  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  static void PushWindowEvent(const Window& window, SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = Id(window);
    event.window.event = what;
    Push(event);
  }
};

}  // namespace

const char* WhyNoDesktop() {
  return std::getenv("DISPLAY") == nullptr ? "needs an X display (run under Xvfb)" : nullptr;
}

std::unique_ptr<DesktopDriver> MakeDesktopDriver() { return std::make_unique<SdlDriver>(); }

}  // namespace platform
