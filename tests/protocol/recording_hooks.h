#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "text/name_fold.h"
#include "protocol/client_hooks.h"
#include "protocol/dispatch.h"
#include "tests/support/roster_views.h"

// The protocol tests speak ASCII: each character one UTF-16 unit, and back.
inline std::u16string Widen(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }
// "p0", "p1", ...: a numbered player.
inline std::u16string NumberedPlayer(std::size_t number) { return NumberedName(u"p", static_cast<long long>(number)); }
inline std::string Narrow(std::u16string_view text) {
  std::string narrow;
  for (char16_t unit : text) narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
  return narrow;
}

// The dispatcher's and roster's world without a window or socket: records what they ask for,
// keeps the avatars as a list of names, and lets each pump bring the next scripted piece of text.
class RecordingHooks final : public protocol::ClientHooks, public protocol::RosterHooks {
 public:
  void LogLine(std::u16string_view line) override { logged.push_back(Narrow(line)); }
  void RefreshStatusTitle() override { ++titleRefreshes; }
  void SendLine(std::u16string_view line) override {
    sent.push_back(Narrow(line));
    if (onSend) onSend();
  }
  // Each pump brings the next piece, as that many bytes; an empty piece, or none, ends the pumps.
  std::size_t ReceiveWaitingLines(std::size_t budget) override {
    std::size_t moved = 0;
    while (moved < budget) {
      ++pumps;
      if (receiveBuffer == nullptr || arriving.empty()) break;
      const std::size_t size = arriving.front().size();
      *receiveBuffer += arriving.front();
      arriving.pop_front();
      if (size == 0) break;
      moved += size;
    }
    return moved;
  }
  void HandlePong() override { ++pongs; }
  bool AvatarExists(std::u16string_view player) override { return existing_.contains(player); }
  bool CreateAvatar(std::u16string_view player) override {
    avatars.emplace_back(player);
    existing_.emplace(player);
    return true;
  }
  void DestroyAvatar(std::u16string_view player) override {
    if (auto found = Find(player); found != avatars.end()) avatars.erase(found);
    if (auto found = existing_.find(player); found != existing_.end()) existing_.erase(found);
  }

  std::vector<std::string> logged, sent;
  int pumps = 0, pongs = 0, titleRefreshes = 0;
  // The avatars in the order they were made.
  std::vector<std::u16string> avatars;
  std::u16string* receiveBuffer = nullptr;
  std::deque<std::u16string> arriving;
  // What a send sets off, such as the loss of the connection when it fails.
  std::function<void()> onSend;

 private:
  std::unordered_set<std::u16string, text::FoldedNameHash, text::FoldedNameEqual> existing_;

  std::vector<std::u16string>::iterator Find(std::u16string_view player) {
    return std::find_if(avatars.begin(), avatars.end(),
                        [&](const std::u16string& a) { return text::FoldedNameEqual{}(a, player); });
  }
};

// The fields one dispatch tick works on, with the hooks above.
struct DispatchFixture {
  DispatchFixture() { hooks.receiveBuffer = &receiveBuffer; }
  DispatchFixture(const DispatchFixture&) = delete;

  void Tick() {
    protocol::DispatchReceivedLines({.receiveBuffer = receiveBuffer,
                                     .lastLineEndedWithCr = lastLineEndedWithCr,
                                     .lastMessage = lastMessage,
                                     .username = username,
                                     .roster = roster,
                                     .connectionsLost = connectionsLost},
                                    hooks, hooks);
  }

  std::u16string receiveBuffer;
  bool lastLineEndedWithCr = false;
  protocol::JsonRef lastMessage;
  std::u16string username = u"xY1";
  protocol::Roster roster;
  std::uint64_t connectionsLost = 0;
  RecordingHooks hooks;
};
