/*
 * Builds a window from a stored layout: LoadForm applies the window's own properties, then a
 * visitor creates one component per layout entry and binds its events. Events and handlers are
 * given as strings and matched at run time; one that doesn't match throws std::logic_error. The
 * order is fixed: window, form events, components, the caller's hook, Loaded on the components,
 * and OnCreate last.
 */
#include "form_layout.h"

#include <stdexcept>

#include "platform/event_loop.h"
#include "platform/tcp_client.h"
#include "platform/timer.h"

namespace ui {

namespace {

// Each kind of handler has its own table, so a name that exists only in another table still counts
// as unknown here.
template <typename Handler>
const Handler& Lookup(const std::map<std::string, Handler>& table, const std::string& name) {
  auto it = table.find(name);
  if (it == table.end()) throw std::logic_error("the layout names an unknown handler " + name);
  return it->second;
}

void CheckEvent(const EventBinding& binding, const char* expected) {
  if (binding.event != expected) throw std::logic_error("the layout binds an unknown event " + binding.event);
}

// Visitor with one overload per kind of component: std::visit picks by the entry's type, so a new
// kind in the variant won't compile until it can be handled here.
class ComponentBuilder {
 public:
  ComponentBuilder(platform::Window& form, const HandlerTable& handlers) : form_(form), handlers_(handlers) {}

  void operator()(const ShapeLayout& layout) const {
    auto& shape = form_.Create<platform::Shape>(&form_);
    shape.SetName(layout.name);
    shape.SetBounds(layout.left, layout.top, layout.width, layout.height);
    shape.shape = layout.shape;
    shape.pen = layout.pen;
    shape.brush = layout.brush;
    for (const EventBinding& b : layout.events) {
      CheckEvent(b, "OnContextPopup");
      shape.OnContextPopup = Lookup(handlers_.context_popup, b.handler);
    }
  }

  void operator()(const TcpClientLayout& layout) const {
    auto& client = form_.Create<platform::TcpClient>();
    client.SetName(layout.name);
    client.NonBlocking = layout.non_blocking;
    client.RemoteHost = layout.remote_host;
    client.RemotePort = layout.remote_port;
    client.SetStoredActive(layout.active);
    for (const EventBinding& b : layout.events) {
      if (b.event == "OnConnect") {
        client.OnConnect = Lookup(handlers_.notify, b.handler);
      } else if (b.event == "OnReceive") {
        client.OnReceive = Lookup(handlers_.receive, b.handler);
      } else {
        // The one name left: anything but OnError throws here, before a handler is looked up.
        CheckEvent(b, "OnError");
        client.OnError = Lookup(handlers_.socket_error, b.handler);
      }
    }
  }

  void operator()(const TimerLayout& layout) const {
    auto& timer = form_.Create<platform::Timer>(form_.Loop());
    timer.SetName(layout.name);
    // Tests whether a value is stored, not whether it is true: a stored false is still passed on,
    // and an empty one leaves the timer's default alone.
    if (layout.enabled) timer.SetEnabled(*layout.enabled);
    if (layout.interval) timer.SetInterval(*layout.interval);
    for (const EventBinding& b : layout.events) {
      CheckEvent(b, "OnTimer");
      timer.SetOnTimer(Lookup(handlers_.notify, b.handler));
    }
  }

  void operator()(const LabelLayout& layout) const {
    auto& label = form_.Create<platform::Label>(&form_);
    label.SetName(layout.name);
    label.caption = layout.caption;
    // Takes the client width at the moment of creation, so the window's properties must have been
    // applied by then.
    label.SetBounds(0, 0, form_.ClientWidth(), layout.height);
  }

  void operator()(const ButtonLayout& layout) const {
    auto& button = form_.Create<platform::Button>(&form_);
    button.SetName(layout.name);
    button.caption = layout.caption;
    button.text_color = layout.text_color;
    button.SetBounds(0, 0, layout.width, form_.ClientHeight());
  }

 private:
  platform::Window& form_;
  const HandlerTable& handlers_;
};

void BindFormEvents(platform::Window& form, const FormLayout& layout, const HandlerTable& handlers) {
  for (const EventBinding& b : layout.events) {
    if (b.event == "OnCreate") {
      form.OnCreate = Lookup(handlers.notify, b.handler);
    } else if (b.event == "OnActivate") {
      form.OnActivate = Lookup(handlers.notify, b.handler);
    } else if (b.event == "OnKeyDown") {
      form.OnKeyDown = Lookup(handlers.key, b.handler);
    } else {
      CheckEvent(b, "OnKeyUp");
      form.OnKeyUp = Lookup(handlers.key, b.handler);
    }
  }
}

}  // namespace

void LoadForm(platform::Window& form, const FormLayout& layout, const HandlerTable& handlers,
              const std::function<void()>& components_created) {
  form.Apply(layout.window);
  BindFormEvents(form, layout, handlers);
  const ComponentBuilder build(form, handlers);
  for (const ComponentLayout& component : layout.components) std::visit(build, component);
  // Runs when the components exist but before LoadForm calls Loaded on them, the point at which a
  // caller can collect pointers to them. An empty function is skipped.
  if (components_created) components_created();
  for (const ComponentLayout& component : layout.components) {
    const std::u16string& name = std::visit([](const auto& c) -> const std::u16string& { return c.name; }, component);
    if (platform::Component* created = form.FindComponent(name)) created->Loaded();
  }
  // Comes last so that the handler finds the components loaded; an unbound event is skipped.
  if (form.OnCreate) form.OnCreate();
}

}  // namespace ui
