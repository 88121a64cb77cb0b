/*
 * Describes the game window as plain data: its size, its events, a circle, a socket client and six
 * timers. Nothing is created here; LoadForm turns such a layout into components, in the order
 * listed. Events and handlers are strings, so a misspelled one compiles and throws
 * std::logic_error only when the form is loaded.
 */
#include "game_form_layout.h"

#include "platform/codepage.h"

// The build gives the host (CMake's GAME_SERVER_HOST, localhost unless set).
#ifndef GAME_SERVER_HOST
#error "GAME_SERVER_HOST must name the server host"
#endif

namespace ui {

FormLayout GameFormLayout() {
  FormLayout layout;
  layout.window = {.caption = u"Form3",
                   .left = 0,
                   .top = 0,
                   .client_width = 635,
                   .client_height = 299,
                   .color = platform::kBtnFace,
                   .border = platform::BorderStyle::kSizeable};
  // OnCreate isn't bound, so this layout gives LoadForm's last step nothing to call.
  layout.events = {{"OnActivate", "FormActivate"},
                   {"OnKeyDown", "FormKeyDown"},
                   {"OnKeyUp", "FormKeyUp"}};
  // The circle spans 56 to 121 across and 200 to 265 down, inside the 635 x 299 client area.
  // RecieveJSON, reconnectTimer and sendPosition are stored switched off, so other code has to
  // enable them. Intervals are in milliseconds: 200 means about five ticks a second.
  layout.components = {
      ShapeLayout{.name = u"Shape1",
                  .left = 56,
                  .top = 200,
                  .width = 65,
                  .height = 65,
                  .shape = platform::ShapeType::kCircle,
                  .pen = {},
                  .brush = {0x408000},
                  .events = {{"OnContextPopup", "Shape1ContextPopup"}}},
      TcpClientLayout{.name = u"TcpClient1",
                      .active = true,
                      .non_blocking = true,
                      .remote_host = platform::FromUtf8(GAME_SERVER_HOST),
                      .remote_port = u"8080",
                      .events = {{"OnConnect", "TcpClient1Connect"},
                                 {"OnReceive", "TcpClient1Receive"},
                                 {"OnError", "TcpClient1Error"}}},
      TimerLayout{.name = u"RecieveJSON", .interval = 1, .enabled = false, .events = {{"OnTimer", "RecieveJSONTimer"}}},
      TimerLayout{.name = u"reconnectTimer",
                  .interval = 3000,
                  .enabled = false,
                  .events = {{"OnTimer", "reconnectTimerTimer"}}},
      // These two keep the timer's own defaults, 1000 ms and on.
      TimerLayout{.name = u"pingTimer", .interval = {}, .enabled = {}, .events = {{"OnTimer", "pingTimerTimer"}}},
      TimerLayout{.name = u"gameTimer", .interval = 1, .enabled = true, .events = {{"OnTimer", "gameTimerTimer"}}},
      TimerLayout{.name = u"Timer1", .interval = {}, .enabled = {}, .events = {{"OnTimer", "Timer1Timer"}}},
      TimerLayout{.name = u"sendPosition",
                  .interval = 200,
                  .enabled = false,
                  .events = {{"OnTimer", "sendPositionTimer"}}},
  };
  return layout;
}

}  // namespace ui
