#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/core/control.h"
#include "platform/core/timer.h"
#include "platform/core/window.h"
#include "platform/socket/tcp_client.h"

namespace ui {

// A stored window layout: the window's settings and its components in order, the way a window
// designer stores them, for a window class W (a platform::Window). Each component names the
// member of W that holds it once created (its slot), and each event the member function of W
// that handles it, so a layout that names a slot or a handler W lacks, or one of the wrong kind,
// does not compile. A component's name is only what the component tree and the system show it
// by: nothing is found through it.
template <typename W, typename T>
using Slot = T* W::*;
template <typename W>
using Handler = void (W::*)();
template <typename W>
using KeyHandler = void (W::*)(std::uint16_t key, std::uint16_t place);
template <typename W>
using ReceiveHandler = void (W::*)(const char* buf, std::int32_t len);
template <typename W>
using SocketErrorHandler = void (W::*)(std::int32_t socket_error);

template <typename W>
struct ShapeLayout {
  std::u16string name;
  Slot<W, platform::Shape> slot = nullptr;
  int left = 0, top = 0, width = 65, height = 65;
  platform::ShapeType shape = platform::ShapeType::kRectangle;
  platform::Pen pen;
  platform::Brush brush;
  Handler<W> onContextPopup = nullptr;
};

template <typename W>
struct TcpClientLayout {
  std::u16string name;
  Slot<W, platform::TcpClient> slot = nullptr;
  bool active = false;
  bool nonBlocking = true;
  std::u16string remoteHost;
  std::u16string remotePort;
  Handler<W> onConnect = nullptr;
  ReceiveHandler<W> onReceive = nullptr;
  SocketErrorHandler<W> onError = nullptr;
};

template <typename W>
struct TimerLayout {
  std::u16string name;
  Slot<W, platform::Timer> slot = nullptr;
  std::optional<std::uint32_t> interval;  // unset: the timer's own default
  std::optional<bool> enabled;
  Handler<W> onTimer = nullptr;
};

template <typename W>
struct LabelLayout {
  std::u16string name;
  Slot<W, platform::Label> slot = nullptr;
  std::u16string caption;
  int height = 0;
};

template <typename W>
struct ButtonLayout {
  std::u16string name;
  Slot<W, platform::Button> slot = nullptr;
  std::u16string caption;
  platform::Color textColor = platform::kBlack;
  int width = 0;
};

template <typename W>
using ComponentLayout =
    std::variant<ShapeLayout<W>, TcpClientLayout<W>, TimerLayout<W>, LabelLayout<W>, ButtonLayout<W>>;

template <typename W>
struct WindowLayout {
  platform::WindowSettings window;
  Handler<W> onCreate = nullptr;
  Handler<W> onActivate = nullptr;
  KeyHandler<W> onKeyDown = nullptr;
  KeyHandler<W> onKeyUp = nullptr;
  std::vector<ComponentLayout<W>> components;
};

}  // namespace ui
