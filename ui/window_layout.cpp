/*
 * Turns a stored layout into a working window: settings first, then the window's event handlers,
 * then the components in layout order. Handlers are named by strings and looked up in the caller's
 * tables, and an event or handler name that is not known throws std::logic_error, leaving the load
 * half done. The create handler runs last, when the components exist and have been told they are
 * loaded.
 */
#include "window_layout.h"

#include <stdexcept>

#include "platform/core/event_loop.h"
#include "platform/socket/tcp_client.h"
#include "platform/core/timer.h"

namespace ui {

namespace {

// Returns a reference into `table`. Throwing on a missing name makes a misspelt handler show up
// while the window loads, not when its event fires.
template <typename Handler>
const Handler& Lookup(const std::map<std::string, Handler>& table, const std::string& name) {
  auto it = table.find(name);
  if (it == table.end()) throw std::logic_error("the layout names an unknown handler " + name);
  return it->second;
}

// Also closes the if-chains below: once the other names are ruled out, the event must be
// `expected`.
void CheckEvent(const EventBinding& binding, const char* expected) {
  if (binding.event != expected) throw std::logic_error("the layout binds an unknown event " + binding.event);
}

// Visitor for std::visit with one overload per kind of component; a kind without an overload does
// not compile. It keeps references, so the window and the tables must outlive it.
class ComponentBuilder {
 public:
  ComponentBuilder(platform::Window& window, const HandlerTable& handlers) : window_(window), handlers_(handlers) {}

  void operator()(const ShapeLayout& layout) const {
    auto& shape = window_.Create<platform::Shape>(&window_);
    shape.SetName(layout.name);
    shape.SetBounds(layout.left, layout.top, layout.width, layout.height);
    shape.shape = layout.shape;
    shape.pen = layout.pen;
    shape.brush = layout.brush;
    for (const EventBinding& b : layout.events) {
      CheckEvent(b, "OnContextPopup");
      shape.onContextPopup = Lookup(handlers_.context_popup, b.handler);
    }
  }

  void operator()(const TcpClientLayout& layout) const {
    auto& client = window_.Create<platform::TcpClient>();
    client.SetName(layout.name);
    client.nonBlocking = layout.nonBlocking;
    client.remoteHost = layout.remoteHost;
    client.remotePort = layout.remotePort;
    // Set after the mode, host and port, so these are in place when the flag is stored.
    client.SetStoredActive(layout.active);
    for (const EventBinding& b : layout.events) {
      if (b.event == "OnConnect") {
        client.onConnect = Lookup(handlers_.notify, b.handler);
      } else if (b.event == "OnReceive") {
        client.onReceive = Lookup(handlers_.receive, b.handler);
      } else {
        CheckEvent(b, "OnError");
        client.onError = Lookup(handlers_.socket_error, b.handler);
      }
    }
  }

  void operator()(const TimerLayout& layout) const {
    auto& timer = window_.Create<platform::Timer>(window_.Loop());
    timer.SetName(layout.name);
    // Tests whether a value is given, not what it is: a stored false is still applied, and an
    // unset one leaves the timer as created.
    if (layout.enabled) timer.SetEnabled(*layout.enabled);
    if (layout.interval) timer.SetInterval(*layout.interval);
    for (const EventBinding& b : layout.events) {
      CheckEvent(b, "OnTimer");
      timer.SetOnTimer(Lookup(handlers_.notify, b.handler));
    }
  }

  void operator()(const LabelLayout& layout) const {
    auto& label = window_.Create<platform::Label>(&window_);
    label.SetName(layout.name);
    label.caption = layout.caption;
    label.SetBounds(0, 0, window_.ClientWidth(), layout.height);
  }

  void operator()(const ButtonLayout& layout) const {
    auto& button = window_.Create<platform::Button>(&window_);
    button.SetName(layout.name);
    button.caption = layout.caption;
    button.textColor = layout.textColor;
    // A starting size as tall as the client area; a create handler can replace it, as the label's
    // height is not considered here.
    button.SetBounds(0, 0, layout.width, window_.ClientHeight());
  }

 private:
  platform::Window& window_;
  const HandlerTable& handlers_;
};

// If an event is bound twice, the later binding replaces the earlier one.
void BindWindowEvents(platform::Window& window, const WindowLayout& layout, const HandlerTable& handlers) {
  for (const EventBinding& b : layout.events) {
    if (b.event == "OnCreate") {
      window.onCreate = Lookup(handlers.notify, b.handler);
    } else if (b.event == "OnActivate") {
      window.onActivate = Lookup(handlers.notify, b.handler);
    } else if (b.event == "OnKeyDown") {
      window.onKeyDown = Lookup(handlers.key, b.handler);
    } else {
      CheckEvent(b, "OnKeyUp");
      window.onKeyUp = Lookup(handlers.key, b.handler);
    }
  }
}

}  // namespace

void LoadWindow(platform::Window& window, const WindowLayout& layout, const HandlerTable& handlers,
              const std::function<void()>& components_created) {
  // Has to come before the components are built, because labels and buttons take their size from
  // the window's client area.
  window.Apply(layout.window);
  BindWindowEvents(window, layout, handlers);
  const ComponentBuilder build(window, handlers);
  for (const ComponentLayout& component : layout.components) std::visit(build, component);
  // The caller's chance to store pointers to the new components before Loaded or the create
  // handler can need them.
  if (components_created) components_created();
  // A second pass, so that no component is told it is loaded while others are still to be created.
  // A name the window does not find is skipped.
  for (const ComponentLayout& component : layout.components) {
    const std::u16string& name = std::visit([](const auto& c) -> const std::u16string& { return c.name; }, component);
    if (platform::Component* created = window.FindComponent(name)) created->Loaded();
  }
  if (window.onCreate) window.onCreate();
}

}  // namespace ui
