#pragma once

// What one successful parse owns: the arena that holds the line's copy and every container, and
// the top value. A JsonRef shares ownership of the document and points at its root, so the whole
// parse is one allocation for a typical line and goes away with the last reference.
#include "protocol/json_arena.h"
#include "protocol/json_value.h"

namespace protocol {

struct JsonDocument {
  JsonDocument() {}  // user-provided, so make_shared does not zero the arena's buffer
  JsonArena arena;
  JsonValue root;
};

}  // namespace protocol
