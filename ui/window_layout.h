#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/core/control.h"
#include "platform/core/window.h"

namespace ui {

// A stored window layout: the window's settings and its components in order, each event bound
// to a handler by name, the way a window designer stores them.
struct EventBinding {
  std::string event;
  std::string handler;
};

struct ShapeLayout {
  std::u16string name;
  int left = 0, top = 0, width = 65, height = 65;
  platform::ShapeType shape = platform::ShapeType::kRectangle;
  platform::Pen pen;
  platform::Brush brush;
  std::vector<EventBinding> events;
};

struct TcpClientLayout {
  std::u16string name;
  bool active = false;
  bool nonBlocking = true;
  std::u16string remoteHost;
  std::u16string remotePort;
  std::vector<EventBinding> events;
};

struct TimerLayout {
  std::u16string name;
  std::optional<std::uint32_t> interval;  // unset: the timer's own default
  std::optional<bool> enabled;
  std::vector<EventBinding> events;
};

struct LabelLayout {
  std::u16string name;
  std::u16string caption;
  int height = 0;
};

struct ButtonLayout {
  std::u16string name;
  std::u16string caption;
  platform::Color textColor = platform::kBlack;
  int width = 0;
};

using ComponentLayout = std::variant<ShapeLayout, TcpClientLayout, TimerLayout, LabelLayout, ButtonLayout>;

struct WindowLayout {
  platform::WindowSettings window;
  std::vector<EventBinding> events;
  std::vector<ComponentLayout> components;
};

// The handlers a layout may name, by the signature of their event.
struct HandlerTable {
  std::map<std::string, std::function<void()>> notify;
  std::map<std::string, std::function<void(std::uint16_t key)>> key;
  std::map<std::string, std::function<void(std::int32_t socket_error)>> socket_error;
  std::map<std::string, std::function<void(const char* buf, std::int32_t len)>> receive;
  std::map<std::string, std::function<void()>> context_popup;
};

// A component the layout must have created; a layout without it is broken.
template <typename T>
T* RequireComponent(const platform::Window& window, std::u16string_view name) {
  auto* found = dynamic_cast<T*>(window.FindComponent(name));
  if (found == nullptr) throw std::logic_error("the window's layout lacks a component it needs");
  return found;
}

// Builds the window from its layout: the settings, then each component in layout order with its
// settings and events bound as it goes (so timers arm as their handlers are bound); then
// `components_created` (the window can find its components from here on, before any of them
// acts); then each component's end-of-loading step (a socket client stored active connects
// here); then the window's onCreate. A layout naming an unknown handler throws.
void LoadWindow(platform::Window& window, const WindowLayout& layout, const HandlerTable& handlers,
              const std::function<void()>& components_created = {});

}  // namespace ui
