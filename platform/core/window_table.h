#pragma once

#include <vector>

namespace platform {

class Window;

// Which platform window each window of the system belongs to, for a back end whose system names
// its windows by `Handle` (an SDL window id, an HWND) and whose native windows are `Native`. An
// event runs later than it was read, when its window may be gone: the handler looks it up again.
template <typename Handle, typename Native>
class WindowTable {
 public:
  struct Entry {
    Handle handle;
    Window* window;
    Native* native;
    // Only the application's forms take part in activation.
    bool isForm;
  };

  void Add(const Entry& entry) { entries_.push_back(entry); }
  void Remove(const Native* native) {
    std::erase_if(entries_, [native](const Entry& e) { return e.native == native; });
  }
  const Entry* Find(Handle handle) const {
    for (const Entry& e : entries_) {
      if (e.handle == handle) return &e;
    }
    return nullptr;
  }
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  // A handful of windows: a search beats hashing.
  std::vector<Entry> entries_;
};

}  // namespace platform
