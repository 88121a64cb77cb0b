#pragma once

// The whole client without a display, with remote avatars gliding over its window: what the
// frame benchmarks time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/game_client.h"
#include "client/avatar_names.h"
#include "platform/canvas/canvas.h"
#include "platform/core/clock.h"
#include "platform/core/event_loop.h"
#include "platform/headless/window_system.h"
#include "protocol/roster.h"
#include "ui/remote_avatars.h"

// The pixels a present of the game window reads: reading them draws the avatars the frame queued,
// so a frame timed with them costs what it costs on the screen. Read as the window system reads
// them, through the const canvas: a read for writing would count as a change of the pixels.
inline const std::uint32_t* PresentedPixels(const platform::Canvas& canvas) { return canvas.Pixels(); }

// The whole client on a standing virtual clock: nothing falls due unless a benchmark says so.
class HeadlessGame {
 public:
  // `port`: where on 127.0.0.1 the client's socket connects while the game loads.
  explicit HeadlessGame(const std::u16string& port) {
    clock.Set(1'000'000'000);
    loop.SetWindowSystem(&windowSystem);
    client = std::make_unique<app::GameClient>(
        loop, app::ClientSettings{.host = u"127.0.0.1", .port = port, .logToStandardOutput = false});
  }

  platform::VirtualClock clock;
  platform::EventLoop loop{clock};
  platform::HeadlessWindowSystem windowSystem{loop, &clock};
  std::unique_ptr<app::GameClient> client;
};

struct Point {
  int x, y;
};

// Remote avatars that glide between two spots 450 pixels apart, turning every 32 frames: never
// close enough to their targets to stop, and mostly inside the 635 x 299 window.
class GlidingRoster {
 public:
  GlidingRoster(app::GameClient& client, int count) : state_(client.state), hooks_(client.window.remoteAvatars) {
    std::uint32_t seed = 12345;
    auto next = [&seed](int range) {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    for (int i = 0; i < count; ++i) {
      const std::u16string name = u"bot" + Decimal(i);
      protocol::AddRemotePlayer(name, state_.connection.roster, hooks_);
      const Point from{next(180) - 30, next(330) - 30};
      starts_.push_back(from);
      platform::Shape* avatar = client::FindAvatar(client.window, name);
      avatar->SetLeft(from.x);
      avatar->SetTop(from.y);
    }
    Turn();
  }

  // New targets for everyone, as the server's positions would set them.
  void Turn() {
    toward_far_side_ = !toward_far_side_;
    const std::vector<protocol::RemotePlayer> players = state_.connection.roster.Players();
    for (std::size_t i = 0; i < starts_.size(); ++i) {
      protocol::RetargetRemotePlayer(players[i].name, starts_[i].x + (toward_far_side_ ? kSpan : 0), starts_[i].y,
                                     state_.connection.roster, hooks_);
    }
  }

 private:
  static constexpr int kSpan = 450;
  static std::u16string Decimal(int i) {
    const std::string digits = std::to_string(i);
    return {digits.begin(), digits.end()};
  }

  client::ClientState& state_;
  ui::WindowRoster& hooks_;
  std::vector<Point> starts_;
  bool toward_far_side_ = false;
};
