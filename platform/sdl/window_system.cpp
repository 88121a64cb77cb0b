#include "platform/sdl/window_system.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "text/codepage.h"
#include "platform/sdl/desktop_scale.h"
#include "platform/sdl/keys.h"
#include "platform/sdl/native_window.h"
#include "platform/core/window.h"

#include "platform/sdl/leak_check.h"
#ifdef GAME_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {
namespace {

std::runtime_error SdlError(const char* what) { return std::runtime_error(std::string(what) + ": " + SDL_GetError()); }

// Events the client never looks at: ignored ones do not even enter SDL's queue.
constexpr Uint32 kUnusedEvents[] = {SDL_MOUSEMOTION, SDL_MOUSEWHEEL, SDL_TEXTINPUT,   SDL_TEXTEDITING,
                                    SDL_FINGERDOWN,  SDL_FINGERUP,   SDL_FINGERMOTION};

void InitVideo() {
#ifdef GAME_LEAK_CHECKED
  // SDL opens libdbus here, which keeps a read buffer for the life of the process: SDL never
  // shuts libdbus down, as another part of the process might still use it.
  __lsan::ScopedDisabler libdbus_keeps_its_buffer;
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw SdlError("SDL video");
}

// The screen that holds enough of the title bar of a window at `place` for the player to take hold
// of it, the window system's scale applied.
std::optional<SDL_Rect> ScreenUnderTitleBar(const WindowPlace& place, double scale) {
  // The title bar's strip, as tall as a title bar is at the least: its left end where the
  // player takes hold of a window most often.
  constexpr int kTitleBarHeight = 20, kEnoughToHold = 40;
  const SDL_Rect title_bar{ToScreen(place.left, scale), ToScreen(place.top, scale),
                           std::max(ToScreen(place.clientWidth, scale), 1), ToScreen(kTitleBarHeight, scale)};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect screen, shown;
    if (SDL_GetDisplayBounds(i, &screen) != 0) continue;
    if (SDL_IntersectRect(&title_bar, &screen, &shown) == SDL_TRUE &&
        shown.w >= std::min(title_bar.w, ToScreen(kEnoughToHold, scale)) && shown.h >= title_bar.h / 2) {
      return screen;
    }
  }
  return std::nullopt;
}

}  // namespace

SdlWindowSystem::SdlWindowSystem(EventLoop& loop, const Clock* pump_clock)
    : loop_(loop),
      table_(std::make_shared<SdlWindowTable>()),
      pump_clock_(pump_clock != nullptr ? *pump_clock : machine_clock_) {
  // X11 first, also under a Wayland desktop that offers it: only there does SDL 2 show a window
  // surface without OpenGL. An SDL_VIDEODRIVER set by the user still wins.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  // A game in a window must not switch the desktop's compositor off.
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0", SDL_HINT_OVERRIDE);
  // SDL opens X's input method as it starts, and the input method reads the locale's whole
  // Compose table to compose text: some 400 kB of heap for a UTF-8 locale, held for the life of
  // the process. The game takes keys, never text (text input is stopped below), so it composes
  // nothing. A Compose file the player names in XCOMPOSEFILE is left as it is.
  setenv("XCOMPOSEFILE", "/dev/null", 0);
  InitVideo();
  // Left to itself SDL backs the window surface with OpenGL, which under Xvfb is llvmpipe: five
  // times slower per frame and a hundred megabytes more. Wayland has no other way to show a
  // window surface, so there SDL keeps its choice.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "wayland") != 0) {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  }
  // On X11 enlarging for a dense desktop is up to us; a Wayland compositor enlarges a window
  // that does not ask for high resolution by itself.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) scale_ = DesktopScale();
  SDL_StopTextInput();
  for (Uint32 type : kUnusedEvents) SDL_EventState(type, SDL_IGNORE);
}

SdlWindowSystem::~SdlWindowSystem() {
  // Windows still alive keep their NativeWindow, which must not touch SDL after this.
  for (const SdlWindowTable::Entry& entry : table_->Entries()) entry.native->Release();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void SdlWindowSystem::SetScale(double scale) { scale_ = ClampScale(scale); }

void SdlWindowSystem::AttachTo(Window& window, bool is_form) {
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (window.Border() == BorderStyle::kSizeable) flags |= SDL_WINDOW_RESIZABLE;
  SDL_Window* sdl_window = SDL_CreateWindow(
      text::ToUtf8(window.Caption()).c_str(), ToScreen(window.Left(), scale_), ToScreen(window.Top(), scale_),
      std::max(ToScreen(window.ClientWidth(), scale_), 1), std::max(ToScreen(window.ClientHeight(), scale_), 1), flags);
  if (sdl_window == nullptr) throw SdlError("SDL window");
  auto native = std::make_unique<SdlNativeWindow>(sdl_window, table_, scale_);
  table_->Add({SDL_GetWindowID(sdl_window), &window, native.get(), is_form});
  window.AttachNative(std::move(native));
  if (x11_ == nullptr) x11_ = X11Connection::Of(sdl_window);
}

bool SdlWindowSystem::IsOnScreen(const WindowPlace& place) const {
  return ScreenUnderTitleBar(place, scale_).has_value();
}

WindowPlace SdlWindowSystem::Bounded(const WindowPlace& place) const {
  // SDL makes no window larger than this a side, whatever the screen.
  constexpr int kMostSdlWindow = 16'384;
  std::optional<SDL_Rect> screen = ScreenUnderTitleBar(place, scale_);
  if (!screen) {
    SDL_Rect first;
    if (SDL_GetDisplayBounds(0, &first) == 0) screen = first;
  }
  return BoundedToScreen(place, screen ? screen->w : kMostSdlWindow, screen ? screen->h : kMostSdlWindow,
                         kMostSdlWindow, scale_);
}

SDL_Window* SdlWindowSystem::SdlWindowOf(const Window& window) {
  const auto* native = dynamic_cast<const SdlNativeWindow*>(window.Native());
  return native != nullptr ? native->Handle() : nullptr;
}

void SdlWindowSystem::PumpInput() {
  const bool input_came = x11_ == nullptr || x11_->HasInput() || woken_;
  woken_ = false;
  if (pump_rhythm_.Due(pump_clock_.Now(), input_came)) SDL_PumpEvents();
  // SDL's queue is read on every pass all the same: SDL puts its own events there (a window
  // shown, resized or moved by a call of ours) without the connection seeing any input. One
  // pump and batched reads: SDL_PollEvent would ask the X server again for every event.
  SDL_Event events[16];
  int count;
  while ((count = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
    for (int i = 0; i < count; ++i) Translate(events[i]);
  }
}

void SdlWindowSystem::WaitForInput(Micros timeout) {
  // SDL waits in whole milliseconds; rounding down would wake before the timer is due and spin.
  const Micros millis = std::clamp<Micros>((timeout + 999) / 1000, 1, INT_MAX);
  if (x11_ == nullptr) {
    // Without an event to fill in, SDL leaves what arrived in its queue for the next PumpInput.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(millis));
    return;
  }
  // SDL's own wait runs its whole pump twice around the sleep, on every frame of an idle game.
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return;
  woken_ = x11_->Wait(static_cast<int>(millis));
}

void SdlWindowSystem::PaintAndPresent() {
  for (Window* window : loop_.Windows()) {
    if (!window->Visible()) continue;
    if (window->NeedsPaint()) window->Paint();
    if (auto* native = dynamic_cast<SdlNativeWindow*>(window->Native())) {
      native->Present(window->GetCanvas(), window->BackgroundColor());
    }
  }
}

template <typename Action>
void SdlWindowSystem::PostTo(std::uint32_t id, Action action) {
  loop_.PostInput([table = table_, id, action] {
    if (const SdlWindowTable::Entry* entry = table->Find(id)) action(*entry->window);
  });
}

void SdlWindowSystem::Translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const std::uint16_t key = VirtualKeyFromSdl(event.key.keysym.sym, event.key.keysym.scancode);
      if (key == 0) return;
      const std::uint16_t place = KeyPlaceFromSdl(event.key.keysym.scancode);
      // Auto-repeat arrives as more key-downs, as the client expects from Windows.
      if (event.type == SDL_KEYDOWN) {
        PostTo(event.key.windowID, [key, place](Window& w) { w.KeyDown(key, place); });
      } else {
        PostTo(event.key.windowID, [key, place](Window& w) { w.KeyUp(key, place); });
      }
      return;
    }
    case SDL_MOUSEBUTTONUP: {
      // Windows asks for the context menu when the right button is released, not pressed, and
      // a button is clicked when the left one is released over it.
      const SdlWindowTable::Entry* entry = table_->Find(event.button.windowID);
      if (entry == nullptr) return;
      const double scale = entry->native->Scale();
      const int x = PointFromScreen(event.button.x, scale), y = PointFromScreen(event.button.y, scale);
      if (event.button.button == SDL_BUTTON_RIGHT) {
        PostTo(event.button.windowID, [x, y](Window& w) { w.RightClick(x, y); });
      } else if (event.button.button == SDL_BUTTON_LEFT) {
        PostTo(event.button.windowID, [x, y](Window& w) { w.LeftClick(x, y); });
      }
      return;
    }
    case SDL_WINDOWEVENT: TranslateWindowEvent(event.window); return;
    case SDL_QUIT: loop_.PostInput([&loop = loop_] { loop.Quit(); }); return;
    default: return;
  }
}

void SdlWindowSystem::TranslateWindowEvent(const SDL_WindowEvent& event) {
  const SdlWindowTable::Entry* entry = table_->Find(event.windowID);
  if (entry == nullptr) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (entry->isForm) PostTo(event.windowID, [](Window& w) { w.Activate(); });
      return;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // A key released while another window has the keyboard never reports its release here,
      // and the game would go on as if it were held. SDL on X11 releases the keys it saw go
      // down as the focus leaves, which empties the held set first; this covers any key and any
      // back end it missed, and releases nothing twice.
      PostTo(event.windowID, [](Window& w) { w.ReleaseHeldKeys(); });
      return;
    case SDL_WINDOWEVENT_CLOSE: PostTo(event.windowID, [](Window& w) { w.RequestClose(); }); return;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      // Resized or maximised: the drawing area follows the window.
      const double scale = entry->native->Scale();
      const int width = FromScreen(event.data1, scale), height = FromScreen(event.data2, scale);
      PostTo(event.windowID, [width, height](Window& w) { w.SetClientSize(width, height); });
      entry->native->MarkDamaged();
      return;
    }
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
      entry->window->Expose();
      entry->native->MarkDamaged();
      return;
    default: return;
  }
}

}  // namespace platform
