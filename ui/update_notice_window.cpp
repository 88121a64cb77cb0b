/*
 * Supplies the layout of a notice dialog and the create handler that fits its two buttons under
 * the label. The layout ties each component to a member of the window, and the handler reaches the
 * buttons through those members, so they must be filled before it runs.
 */
#include "update_notice_window.h"

#include "protocol/rounding.h"

namespace ui {
namespace {
// Used by the layout and the create handler alike; changing it moves the label's bottom and the
// buttons' top together.
constexpr int kLabelHeight = 26;
}  // namespace

WindowLayout<UpdateNoticeWindow> UpdateNoticeLayout() {
  using Notice = UpdateNoticeWindow;
  WindowLayout<Notice> layout;
  layout.window = {.caption = u"UpdateForm",
                   .left = 0,
                   .top = 0,
                   .clientWidth = 337,
                   .clientHeight = 80,
                   .color = platform::kBtnFace,
                   .border = platform::BorderStyle::kDialog};
  layout.onCreate = &Notice::OnUpdateNoticeCreate;
  layout.components = {
      LabelLayout<Notice>{.name = u"message",
                          .slot = &Notice::message,
                          .caption = u"Multiplayer Prototype Has Recieved An Update Press Below To Continue:",
                          .height = kLabelHeight},
      ButtonLayout<Notice>{.name = u"exitButton",
                           .slot = &Notice::exitButton,
                           .caption = u"Exit",
                           .textColor = platform::kBlack,
                           .width = 158},
      ButtonLayout<Notice>{.name = u"updateButton",
                           .slot = &Notice::updateButton,
                           .caption = u"Update",
                           .textColor = 0x008000,
                           .width = 158},
  };
  return layout;
}

void UpdateNoticeWindow::OnUpdateNoticeCreate() {
  // With the layout's client height of 80 this leaves 80 - 26 = 54 pixels for the buttons.
  const int below_label = ClientHeight() - kLabelHeight;
  const int exit_width = static_cast<int>(protocol::RoundHalfEven(OuterWidth() / 2.0L));
  // Aligned to the right edge: in a client width of 337, a button 172 wide starts at 165, while
  // the other one starts at 0.
  exitButton->SetBounds(ClientWidth() - exit_width, kLabelHeight, exit_width, below_label);
  const int update_width = static_cast<int>(protocol::RoundHalfEven(OuterWidth() / 2.0L));
  updateButton->SetBounds(0, kLabelHeight, update_width, below_label);
}

}  // namespace ui
