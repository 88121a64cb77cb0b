#pragma once

#include <memory>
#include <string>

#include "platform/core/event_loop.h"
#include "platform/socket/host_resolver.h"

namespace platform {

// The system's look-up (socket_calls::LookUpHost), each in a worker thread of its own, its answer
// posted to the loop's thread. Nothing ever waits for a worker: one whose name servers never
// answer stays behind, detached, holding only the loop's inbox, so the loop, the resolver and the
// socket client may all go, and the process may end, while it still waits.
class ThreadedResolver final : public HostResolver {
 public:
  explicit ThreadedResolver(EventLoop& loop) : inbox_(loop.Inbox()) {}

  void LookUp(const std::string& name, Answer answer) override;

 private:
  std::shared_ptr<LoopInbox> inbox_;
};

}  // namespace platform
