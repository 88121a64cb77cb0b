#include "platform/socket/threaded_resolver.h"

#include <system_error>
#include <thread>
#include <utility>

#include "platform/socket/calls.h"

namespace platform {

void ThreadedResolver::LookUp(const std::string& name, Answer answer) {
  try {
    std::thread([inbox = inbox_, name, answer] {
      const std::optional<std::uint32_t> address = socket_calls::LookUpHost(name);
      inbox->Post([answer, address] { answer(address); });
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: this look-up finds nothing, and the connect fails as for a name that
    // does not resolve; the next attempt tries again.
    inbox_->Post([answer = std::move(answer)] { answer(std::nullopt); });
  }
}

}  // namespace platform
