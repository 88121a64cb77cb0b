/*
 * Describes the game window as data, with its events and components tied to GameWindowForm by
 * pointers to members. A handler or component member renamed in the form therefore stops the build
 * here instead of failing when the window is loaded. The function only fills in a value and
 * returns it; no component is created and no timer started.
 */
#include "game_window_layout.h"

#include "text/codepage.h"

// The build gives the host (CMake's GAME_SERVER_HOST, localhost unless set).
#ifndef GAME_SERVER_HOST
#error "GAME_SERVER_HOST must name the server host"
#endif

namespace ui {

WindowLayout<GameWindowForm> GameWindowLayout() {
  using Form = GameWindowForm;
  WindowLayout<Form> layout;
  // Designated initialisers must follow the order in which the fields are declared, here and in
  // the entries below, so fields can't be reordered freely.
  layout.window = {.caption = u"Form3",
                   .left = 0,
                   .top = 0,
                   .clientWidth = 635,
                   .clientHeight = 299,
                   .color = platform::kBtnFace,
                   .border = platform::BorderStyle::kSizeable};
  // A pointer to member names a handler without an object; the window it runs on has to be
  // supplied when it is called.
  layout.onActivate = &Form::OnWindowActivated;
  layout.onKeyDown = &Form::OnKeyPressed;
  layout.onKeyUp = &Form::OnKeyReleased;
  // Each entry pairs a component's name with its slot, a member of the form. The compiler can't
  // tell one timer's slot from another's if their types are equal, so keep name, slot and handler
  // in step when copying an entry. dispatchTimer, reconnectTimer and reportTimer are stored
  // switched off.
  layout.components = {
      ShapeLayout<Form>{.name = u"localAvatar",
                        .slot = &Form::localAvatar,
                        .left = 56,
                        .top = 200,
                        .width = 65,
                        .height = 65,
                        .shape = platform::ShapeType::kCircle,
                        .pen = {},
                        .brush = {0x408000},
                        .onContextPopup = &Form::OnLocalAvatarContextPopup},
      TcpClientLayout<Form>{.name = u"socket",
                            .slot = &Form::socket,
                            .active = true,
                            .nonBlocking = true,
                            .remoteHost = text::FromUtf8(GAME_SERVER_HOST),
                            .remotePort = u"8080",
                            .onConnect = &Form::OnSocketConnected,
                            .onReceive = &Form::OnSocketReceive,
                            .onError = &Form::OnSocketError},
      TimerLayout<Form>{.name = u"dispatchTimer",
                        .slot = &Form::dispatchTimer,
                        .interval = 1,
                        .enabled = false,
                        .onTimer = &Form::RunDispatchTick},
      TimerLayout<Form>{.name = u"reconnectTimer",
                        .slot = &Form::reconnectTimer,
                        .interval = 3000,
                        .enabled = false,
                        .onTimer = &Form::OnReconnectTimer},
      // These two keep the timer's own defaults, 1000 ms and on.
      TimerLayout<Form>{
          .name = u"pingTimer", .slot = &Form::pingTimer, .interval = {}, .enabled = {}, .onTimer = &Form::SendPing},
      TimerLayout<Form>{
          .name = u"frameTimer", .slot = &Form::frameTimer, .interval = 1, .enabled = true, .onTimer = &Form::RunFrame},
      TimerLayout<Form>{.name = u"frameRateSampler",
                        .slot = &Form::frameRateSampler,
                        .interval = {},
                        .enabled = {},
                        .onTimer = &Form::SampleFrameRate},
      TimerLayout<Form>{.name = u"reportTimer",
                        .slot = &Form::reportTimer,
                        .interval = 200,
                        .enabled = false,
                        .onTimer = &Form::OnReportTimer},
  };
  return layout;
}

}  // namespace ui
