#include "game_window_layout.h"

#include "text/codepage.h"

// The build gives the host (CMake's GAME_SERVER_HOST, localhost unless set).
#ifndef GAME_SERVER_HOST
#error "GAME_SERVER_HOST must name the server host"
#endif

namespace ui {

WindowLayout GameWindowLayout() {
  WindowLayout layout;
  layout.window = {.caption = u"Form3",
                   .left = 0,
                   .top = 0,
                   .clientWidth = 635,
                   .clientHeight = 299,
                   .color = platform::kBtnFace,
                   .border = platform::BorderStyle::kSizeable};
  layout.events = {{"OnActivate", "OnWindowActivated"},
                   {"OnKeyDown", "OnKeyPressed"},
                   {"OnKeyUp", "OnKeyReleased"}};
  layout.components = {
      ShapeLayout{.name = u"localAvatar",
                  .left = 56,
                  .top = 200,
                  .width = 65,
                  .height = 65,
                  .shape = platform::ShapeType::kCircle,
                  .pen = {},
                  .brush = {0x408000},
                  .events = {{"OnContextPopup", "OnLocalAvatarContextPopup"}}},
      TcpClientLayout{.name = u"socket",
                      .active = true,
                      .nonBlocking = true,
                      .remoteHost = text::FromUtf8(GAME_SERVER_HOST),
                      .remotePort = u"8080",
                      .events = {{"OnConnect", "OnSocketConnected"},
                                 {"OnReceive", "OnSocketReceive"},
                                 {"OnError", "OnSocketError"}}},
      TimerLayout{.name = u"dispatchTimer", .interval = 1, .enabled = false, .events = {{"OnTimer", "RunDispatchTick"}}},
      TimerLayout{.name = u"reconnectTimer",
                  .interval = 3000,
                  .enabled = false,
                  .events = {{"OnTimer", "OnReconnectTimer"}}},
      // These two keep the timer's own defaults, 1000 ms and on.
      TimerLayout{.name = u"pingTimer", .interval = {}, .enabled = {}, .events = {{"OnTimer", "SendPing"}}},
      TimerLayout{.name = u"frameTimer", .interval = 1, .enabled = true, .events = {{"OnTimer", "RunFrame"}}},
      TimerLayout{.name = u"frameRateSampler", .interval = {}, .enabled = {}, .events = {{"OnTimer", "SampleFrameRate"}}},
      TimerLayout{.name = u"reportTimer",
                  .interval = 200,
                  .enabled = false,
                  .events = {{"OnTimer", "OnReportTimer"}}},
  };
  return layout;
}

}  // namespace ui
