#include "platform/socket/threaded_resolver.h"

#include <system_error>
#include <thread>
#include <utility>

#include "platform/socket/calls.h"

namespace platform {

void ThreadedResolver::LookUp(const std::string& name, Answer answer) {
  try {
    std::thread([inbox = inbox_, name, answer] {
      std::vector<IpAddress> addresses = socket_calls::LookUpHost(name);
      inbox->Post([answer, addresses = std::move(addresses)] { answer(addresses); });
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: this look-up finds nothing, and the connect fails as for a name that
    // does not resolve; the next attempt tries again.
    inbox_->Post([answer = std::move(answer)] { answer({}); });
  }
}

}  // namespace platform
