#pragma once

// How the socket client learns a server name's address without holding the loop's thread: a
// look-up is started and answered later, on the loop's thread. A name server that never answers
// then costs a look-up that never ends, not a frozen window. The system's look-up runs in worker
// threads (threaded_resolver.h); tests put in one they answer by hand.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

class HostResolver {
 public:
  // The name's first IPv4 address in network byte order, or nullopt when it has none.
  using Answer = std::function<void(std::optional<std::uint32_t> address)>;

  virtual ~HostResolver() = default;
  // Starts looking `name` up. `answer` runs at most once, later, on the loop's thread as an event
  // of its own, never from inside this call; whoever asked decides then whether it still wants
  // it. A look-up that never ends never answers, and nothing waits for it.
  virtual void LookUp(const std::string& name, Answer answer) = 0;
};

}  // namespace platform
