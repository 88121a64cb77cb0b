#include "roster.h"

#include "decimal_text.h"
#include "rounding.h"

#include <string>

namespace protocol {

namespace {

std::u16string ConnectedLine(std::u16string_view name) {
  return u"PLAYER HAS CONNECTED: Player_" + std::u16string(name);
}

std::u16string DisconnectedLine(std::u16string_view name) {
  return u"PLAYER HAS DISCONNECTED: Player_" + std::u16string(name);
}

}  // namespace

std::size_t Roster::Find(std::u16string_view name) const {
  const auto found = index_.find(name);
  return found == index_.end() ? kNone : found->second;
}

void Roster::RemoveAt(std::size_t i) {
  index_.erase(players_[i].name);
  players_.erase(players_.begin() + static_cast<std::ptrdiff_t>(i));
  // The players behind it have moved down by one place, keeping their order and their targets.
  for (auto& [name, place] : index_) {
    if (place > i) --place;
  }
}

RosterResult AddRemotePlayer(std::u16string_view name, Roster& roster, RosterHooks& client) {
  if (client.AvatarExists(name)) return RosterResult::kExists;
  if (roster.Size() >= kMaxRemotePlayers) return RosterResult::kFull;
  // Nothing is created for a name the window cannot give a component, so nothing can pile up
  // from a line the server keeps sending.
  if (!client.CreateAvatar(name)) return RosterResult::kInvalidName;
  client.LogLine(ConnectedLine(name));
  // A player can outlive its avatar only when something other than a removal destroyed the
  // avatar; it goes now, so that one name never has two players.
  if (const std::size_t orphan = roster.Find(name); orphan != Roster::kNone) roster.RemoveAt(orphan);
  roster.players_.push_back({std::u16string(name)});
  roster.index_.insert_or_assign(std::u16string(name), roster.players_.size() - 1);
  client.RefreshStatusTitle();
  return RosterResult::kAdded;
}

RosterResult RemoveRemotePlayer(std::u16string_view name, Roster& roster, RosterHooks& client) {
  client.LogLine(DisconnectedLine(name));
  if (!client.AvatarExists(name)) return RosterResult::kMissing;
  client.DestroyAvatar(name);
  // The player goes with its avatar, whatever the case of A-Z in the name that removed it.
  if (const std::size_t i = roster.Find(name); i != Roster::kNone) roster.RemoveAt(i);
  client.RefreshStatusTitle();
  return RosterResult::kRemoved;
}

RosterResult RetargetRemotePlayer(std::u16string_view name, std::int64_t x, std::int64_t y, Roster& roster,
                                  RosterHooks& client) {
  if (!client.AvatarExists(name)) return RosterResult::kMissing;
  const std::size_t j = roster.Find(name);
  // Positions go to the player of exactly that name: one for "ZK4" while the roster holds zK4
  // is accepted and changes nothing.
  if (j == Roster::kNone || roster.players_[j].name != name) return RosterResult::kRetargeted;
  // The player's place in the roster, and the one after it.
  client.LogLine(DecimalText(static_cast<std::int64_t>(j)) + u" " + DecimalText(static_cast<std::int64_t>(j + 1)));
  roster.players_[j].targetLeft = protocol::Low32(x);
  roster.players_[j].targetTop = protocol::Low32(y);
  return RosterResult::kRetargeted;
}

void RemoveEveryRemotePlayer(Roster& roster, RosterHooks& client) {
  if (roster.players_.empty()) return;
  for (const RemotePlayer& player : roster.players_) {
    client.LogLine(DisconnectedLine(player.name));
    client.DestroyAvatar(player.name);
  }
  roster.players_.clear();
  roster.index_.clear();
  client.RefreshStatusTitle();
}

}  // namespace protocol
