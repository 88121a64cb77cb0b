#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/json_reader.h"
#include "protocol/roster.h"

namespace client {

// All client-wide mutable data, one record per process. Every handler reads and writes it
// directly. The local player's position is not here: it is where the local avatar control is.
struct ClientState {
  std::u16string receiveBuffer;
  // The last line taken from receiveBuffer ended with a CR that was its last character then.
  bool lastLineEndedWithCr = false;
  // Outgoing bytes the socket could not take yet, whole lines but for the first, which may have
  // gone out in part; and how many lines were dropped since the queue was last empty.
  std::string unsentBytes;
  std::int64_t droppedLines = 0;
  protocol::JsonRef lastMessage;
  std::u16string username;
  std::u16string statusText;
  std::int32_t ping = 0;
  std::int32_t frameCount = 0;
  std::int32_t fps = 60;
  std::int32_t baseSpeed = 3;
  std::int32_t speed = 3;
  bool moveUp = false;
  bool moveDown = false;
  bool moveLeft = false;
  bool moveRight = false;
  bool sprintHeld = false;
  bool dashPending = false;
  protocol::Roster roster;
};

}  // namespace client
