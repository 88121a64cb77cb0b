#include "platform/core/process_end.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace platform {
namespace {

// Recursive: the work itself may end the process (an error it meets on the way).
std::recursive_mutex& Guard() {
  static std::recursive_mutex guard;
  return guard;
}

std::function<void()>& Work() {
  static std::function<void()> work;
  return work;
}

}  // namespace

void SetBeforeProcessEnds(std::function<void()> work) {
  const std::lock_guard lock(Guard());
  Work() = std::move(work);
}

void EndProcessAtOnce(int code) {
  const std::lock_guard lock(Guard());
  // Taken out before it runs: once is all it gets, whatever ends the process meanwhile.
  const std::function<void()> work = std::exchange(Work(), nullptr);
  if (work) work();
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace platform
