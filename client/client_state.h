#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/network_graph.h"
#include "protocol/json_reader.h"
#include "protocol/roster.h"

namespace client {

// What belongs to one connection to the server. A lost connection forgets it in one place
// (net::ForgetConnection): the lines received and not yet handled (logged, never acted on), the
// line still arriving, the lines still waiting to go out and every remote player.
struct ConnectionState {
  std::u16string receiveBuffer;
  // The last line taken from receiveBuffer ended with a CR that was its last character then.
  bool lastLineEndedWithCr = false;
  // Outgoing bytes the socket could not take yet, whole lines but for the first, which may have
  // gone out in part; and how many lines were dropped since the queue was last empty.
  std::string unsentBytes;
  std::int64_t droppedLines = 0;
  protocol::JsonRef lastMessage;
  protocol::Roster roster;
  // Counts the losses and is never forgotten: a dispatch tick that sees it change knows that the
  // lines it still holds came from a connection now gone.
  std::uint64_t connectionsLost = 0;
};

// What the keys set and the frame step reads. Each flag follows its key: a key released, also
// by the window losing the focus, clears it; Space's dash lasts until the next frame.
struct MovementState {
  bool moveUp = false;
  bool moveDown = false;
  bool moveLeft = false;
  bool moveRight = false;
  bool sprintHeld = false;
  bool dashPending = false;
  std::int32_t baseSpeed = 3;
  // This frame's speed, from the base speed, Shift and Space.
  std::int32_t speed = 3;
};

// All client-wide mutable data, one record for the life of the process; handlers get it (or the
// part they use) with the other pieces they work on. The local player's position is not here:
// it is where the local avatar control is. Its owner owns beside it the client's Log,
// DebugConsole and random generator, and hands them out likewise.
struct ClientState {
  // The player name, new at each activation of the game window, and what the title shows.
  std::u16string username;
  std::u16string statusText;
  std::int32_t ping = 0;
  std::int32_t frameCount = 0;
  std::int32_t fps = 60;

  ConnectionState connection;
  MovementState movement;
  // Kept across connections: a reconnect is one of the things it shows.
  NetworkGraph networkGraph;
};

}  // namespace client
