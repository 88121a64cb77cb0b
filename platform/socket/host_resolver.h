#pragma once

// How the socket client learns a server name's address without holding the loop's thread: a
// look-up is started and answered later, on the loop's thread. A name server that never answers
// then costs a look-up that never ends, not a frozen window. The system's look-up runs in worker
// threads (threaded_resolver.h); tests put in one they answer by hand.
#include <functional>
#include <string>
#include <vector>

#include "platform/socket/ip_address.h"

namespace platform {

class HostResolver {
 public:
  // The name's addresses in the order the system gives them, the one to try first first; empty
  // when it has none.
  using Answer = std::function<void(std::vector<IpAddress> addresses)>;

  virtual ~HostResolver() = default;
  // Starts looking `name` up. `answer` runs at most once, later, on the loop's thread as an event
  // of its own, never from inside this call; whoever asked decides then whether it still wants
  // it. A look-up that never ends never answers, and nothing waits for it.
  virtual void LookUp(const std::string& name, Answer answer) = 0;
};

}  // namespace platform
