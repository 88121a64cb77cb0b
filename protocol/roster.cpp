#include "roster.h"

#include "decimal_text.h"

#include <stdexcept>
#include <string>

namespace protocol {

namespace {

[[noreturn]] void AssertionFailure(int line) {
  throw std::logic_error("Assertion failure (Unit3, line " + std::to_string(line) + ")");
}

template <typename T>
void DeleteAt(std::vector<T>& sequence, std::int64_t index, int empty_line, int range_line) {
  if (sequence.empty()) AssertionFailure(empty_line);
  // Taken as unsigned, so a negative index fails the same check.
  if (static_cast<std::uint64_t>(index) >= sequence.size()) AssertionFailure(range_line);
  sequence.erase(sequence.begin() + index);
}

std::u16string ConnectedLine(std::u16string_view name) { return u"PLAYER HAS CONNECTED: Player_" + std::u16string(name); }

std::u16string DisconnectedLine(std::u16string_view name) {
  return u"PLAYER HAS DISCONNECTED: Player_" + std::u16string(name);
}

}  // namespace

void DeleteInteger(std::vector<std::int32_t>& sequence, std::int64_t index) { DeleteAt(sequence, index, 79, 80); }

void DeleteString(std::vector<std::u16string>& sequence, std::int64_t index) { DeleteAt(sequence, index, 95, 96); }

bool AddRemotePlayer(std::u16string_view name, RosterLists roster, ClientHooks& client) {
  if (client.AvatarExists(name)) return true;
  if (roster.playerNames.size() >= kMaxRemotePlayers) return true;
  // A name the window cannot give a component is refused like an existing one: nothing is
  // created, so nothing can pile up from a line the server keeps sending.
  if (!client.CreateAvatar(name)) return true;
  client.LogLine(ConnectedLine(name));
  roster.playerNames.emplace_back(name);
  roster.playerPositions.push_back(0);
  roster.playerPositions.push_back(0);
  client.RefreshStatusTitle();
  return false;
}

bool RemoveRemotePlayer(std::u16string_view name, RosterLists roster, ClientHooks& client) {
  client.LogLine(DisconnectedLine(name));
  if (!client.AvatarExists(name)) return true;
  client.DestroyAvatar(name);
  // Every entry of that exact name goes; the ones behind keep their order and their own targets.
  for (std::size_t i = 0; i < roster.playerNames.size();) {
    if (roster.playerNames[i] != name) {
      ++i;
      continue;
    }
    DeleteInteger(roster.playerPositions, static_cast<std::int64_t>(2 * i));
    DeleteInteger(roster.playerPositions, static_cast<std::int64_t>(2 * i));
    DeleteString(roster.playerNames, static_cast<std::int64_t>(i));
  }
  client.RefreshStatusTitle();
  return false;
}

bool RetargetRemotePlayer(std::u16string_view name, std::int64_t x, std::int64_t y, RosterLists roster,
                          ClientHooks& client) {
  if (!client.AvatarExists(name)) return true;
  for (std::size_t j = 0; j < roster.playerNames.size(); ++j) {
    if (roster.playerNames[j] != name) continue;
    client.LogLine(DecimalText(static_cast<std::int64_t>(j)) + u" " + DecimalText(static_cast<std::int64_t>(j + 1)));
    // Coordinates keep their low 32 bits.
    roster.playerPositions[2 * j] = static_cast<std::int32_t>(static_cast<std::uint32_t>(x));
    roster.playerPositions[2 * j + 1] = static_cast<std::int32_t>(static_cast<std::uint32_t>(y));
  }
  return false;
}

}  // namespace protocol
