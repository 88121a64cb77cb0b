#include "update_notice_window.h"

#include "protocol/rounding.h"

namespace ui {
namespace {
constexpr int kLabelHeight = 26;
}  // namespace

void UpdateNoticeWindow::ResolveComponents() {
  message = ui::RequireComponent<platform::Label>(*this, u"message");
  exitButton = ui::RequireComponent<platform::Button>(*this, u"exitButton");
  updateButton = ui::RequireComponent<platform::Button>(*this, u"updateButton");
}

WindowLayout UpdateNoticeLayout() {
  WindowLayout layout;
  layout.window = {.caption = u"UpdateForm",
                   .left = 0,
                   .top = 0,
                   .clientWidth = 337,
                   .clientHeight = 80,
                   .color = platform::kBtnFace,
                   .border = platform::BorderStyle::kDialog};
  layout.events = {{"OnCreate", "OnUpdateNoticeCreate"}};
  layout.components = {
      LabelLayout{.name = u"message",
                  .caption = u"Multiplayer Prototype Has Recieved An Update Press Below To Continue:",
                  .height = kLabelHeight},
      ButtonLayout{.name = u"exitButton",
                   .caption = u"Exit",
                   .textColor = platform::kBlack,
                   .width = 158},
      ButtonLayout{.name = u"updateButton",
                   .caption = u"Update",
                   .textColor = 0x008000,
                   .width = 158},
  };
  return layout;
}

void OnUpdateNoticeCreate(UpdateNoticeWindow& window) {
  const int below_label = window.ClientHeight() - kLabelHeight;
  const int exit_width = static_cast<int>(protocol::RoundHalfEven(window.OuterWidth() / 2.0L));
  window.exitButton->SetBounds(window.ClientWidth() - exit_width, kLabelHeight, exit_width, below_label);
  const int update_width = static_cast<int>(protocol::RoundHalfEven(window.OuterWidth() / 2.0L));
  window.updateButton->SetBounds(0, kLabelHeight, update_width, below_label);
}

}  // namespace ui
