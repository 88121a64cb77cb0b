#pragma once

#include <functional>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/component.h"
#include "window_layout.h"

namespace ui {
namespace layout_detail {

// The handler `member` of `window`, as an event of the platform calls it.
template <typename W, typename... Args>
std::function<void(Args...)> Bind(W& window, void (W::*member)(Args...)) {
  return [&window, member](Args... args) { (window.*member)(args...); };
}

// Creates each component with its settings, puts it in its slot and binds its events.
template <typename W>
class ComponentBuilder {
 public:
  ComponentBuilder(W& window, std::vector<platform::Component*>& created) : window_(window), created_(created) {}

  void operator()(const ShapeLayout<W>& layout) const {
    auto& shape = Place(layout, window_.template Create<platform::Shape>(&window_));
    shape.SetBounds(layout.left, layout.top, layout.width, layout.height);
    shape.shape = layout.shape;
    shape.pen = layout.pen;
    shape.brush = layout.brush;
    if (layout.onContextPopup) shape.onContextPopup = Bind(window_, layout.onContextPopup);
  }

  void operator()(const TcpClientLayout<W>& layout) const {
    auto& client = Place(layout, window_.template Create<platform::TcpClient>(&window_.Loop()));
    client.nonBlocking = layout.nonBlocking;
    client.remoteHost = layout.remoteHost;
    client.remotePort = layout.remotePort;
    client.SetStoredActive(layout.active);
    if (layout.onConnect) client.onConnect = Bind(window_, layout.onConnect);
    if (layout.onReceive) client.onReceive = Bind(window_, layout.onReceive);
    if (layout.onError) client.onError = Bind(window_, layout.onError);
  }

  // The timer arms as its handler is bound, after its settings.
  void operator()(const TimerLayout<W>& layout) const {
    auto& timer = Place(layout, window_.template Create<platform::Timer>(window_.Loop()));
    if (layout.enabled) timer.SetEnabled(*layout.enabled);
    if (layout.interval) timer.SetInterval(*layout.interval);
    if (layout.onTimer) timer.SetOnTimer(Bind(window_, layout.onTimer));
  }

  void operator()(const LabelLayout<W>& layout) const {
    auto& label = Place(layout, window_.template Create<platform::Label>(&window_));
    label.caption = layout.caption;
    label.SetBounds(0, 0, window_.ClientWidth(), layout.height);
  }

  void operator()(const ButtonLayout<W>& layout) const {
    auto& button = Place(layout, window_.template Create<platform::Button>(&window_));
    button.caption = layout.caption;
    button.textColor = layout.textColor;
    button.SetBounds(0, 0, layout.width, window_.ClientHeight());
  }

 private:
  // Names the component just created and puts it in its slot.
  template <typename Layout, typename T>
  T& Place(const Layout& layout, T& component) const {
    component.SetName(layout.name);
    if (layout.slot) window_.*layout.slot = &component;
    created_.push_back(&component);
    return component;
  }

  W& window_;
  std::vector<platform::Component*>& created_;
};

}  // namespace layout_detail

// Builds the window from its layout: the settings and the window's events, then each component
// in layout order, in its slot with its settings and events (so timers arm as their handlers are
// bound); then `components_created`, before any component acts; then each component's
// end-of-loading step in layout order (a socket client stored active connects here); then the
// window's onCreate. W comes from the layout: `window` may be of a class derived from it.
template <typename W>
void LoadWindow(std::type_identity_t<W>& window, const WindowLayout<W>& layout,
                const std::function<void()>& components_created = {}) {
  using layout_detail::Bind;
  window.Apply(layout.window);
  if (layout.onCreate) window.onCreate = Bind(window, layout.onCreate);
  if (layout.onActivate) window.onActivate = Bind(window, layout.onActivate);
  if (layout.onKeyDown) window.onKeyDown = Bind(window, layout.onKeyDown);
  if (layout.onKeyUp) window.onKeyUp = Bind(window, layout.onKeyUp);
  std::vector<platform::Component*> created;
  const layout_detail::ComponentBuilder<W> build(window, created);
  for (const ComponentLayout<W>& component : layout.components) std::visit(build, component);
  if (components_created) components_created();
  for (platform::Component* component : created) component->Loaded();
  if (window.onCreate) window.onCreate();
}

}  // namespace ui
