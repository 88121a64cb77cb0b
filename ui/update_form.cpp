/*
 * Describes a dialog of one label above two buttons as data, and lays the buttons out once the
 * window exists. The layout gives the buttons a width but no final position, so
 * OnUpdateWindowCreate sets their bounds and needs ResolveComponents to have filled Button1 and
 * Button2 first.
 */
#include "update_form.h"

#include "platform/rounding.h"

namespace ui {
namespace {
// Both the label's height and the buttons' top edge, so the buttons start exactly where the label
// ends.
constexpr int kLabelHeight = 26;
}  // namespace

// These strings have to match the component names in UpdateFormLayout.
void UpdateNoticeWindow::ResolveComponents() {
  Label1 = ui::RequireComponent<platform::Label>(*this, u"Label1");
  Button1 = ui::RequireComponent<platform::Button>(*this, u"Button1");
  Button2 = ui::RequireComponent<platform::Button>(*this, u"Button2");
}

FormLayout UpdateFormLayout() {
  FormLayout layout;
  layout.window = {.caption = u"UpdateForm",
                   .left = 0,
                   .top = 0,
                   .client_width = 337,
                   .client_height = 80,
                   .color = platform::kBtnFace,
                   .border = platform::BorderStyle::kDialog};
  layout.events = {{"OnCreate", "FormCreate"}};
  layout.components = {
      LabelLayout{.name = u"Label1",
                  .caption = u"Multiplayer Prototype Has Recieved An Update Press Below To Continue:",
                  .height = kLabelHeight},
      ButtonLayout{.name = u"Button1",
                   .caption = u"Exit",
                   .text_color = platform::kBlack,
                   .width = 158},
      ButtonLayout{.name = u"Button2",
                   .caption = u"Update",
                   .text_color = 0x008000,
                   .width = 158},
  };
  return layout;
}

void OnUpdateWindowCreate(UpdateNoticeWindow& form) {
  const int below_label = form.ClientHeight() - kLabelHeight;
  // Dividing by 2.0L keeps the half for the rounding: an outer width of 343 gives 171.5 and so
  // 172, while 341 gives 170.5 and so 170.
  const int width1 = static_cast<int>(platform::RoundHalfEven(form.OuterWidth() / 2.0L));
  form.Button1->SetBounds(form.ClientWidth() - width1, kLabelHeight, width1, below_label);
  const int width2 = static_cast<int>(platform::RoundHalfEven(form.OuterWidth() / 2.0L));
  form.Button2->SetBounds(0, kLabelHeight, width2, below_label);
}

}  // namespace ui
