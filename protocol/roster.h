#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client_hooks.h"

namespace protocol {

// The client's two roster sequences: entry i owns playerNames[i] and the target pair
// playerPositions[2i], playerPositions[2i + 1].
struct RosterLists {
  std::vector<std::u16string>& playerNames;
  std::vector<std::int32_t>& playerPositions;
};

// A hostile server could announce players without end; past this many the roster refuses more.
inline constexpr std::size_t kMaxRemotePlayers = 10'000;

// Each returns true when it refuses, which ends the dispatch tick's line loop.
bool AddRemotePlayer(std::u16string_view name, RosterLists roster, ClientHooks& client);
bool RemoveRemotePlayer(std::u16string_view name, RosterLists roster, ClientHooks& client);
bool RetargetRemotePlayer(std::u16string_view name, std::int64_t x, std::int64_t y, RosterLists roster,
                          ClientHooks& client);

// Remove one element; an empty sequence or an index out of range is a broken invariant.
void DeleteInteger(std::vector<std::int32_t>& sequence, std::int64_t index);
void DeleteString(std::vector<std::u16string>& sequence, std::int64_t index);

}  // namespace protocol
