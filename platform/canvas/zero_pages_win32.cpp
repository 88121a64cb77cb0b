#include "platform/canvas/zero_pages.h"

#include <windows.h>

namespace platform {

// Committed pages are zero on demand: they join the working set when first touched.
void* AllocateZeroPages(std::size_t bytes) {
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void FreeZeroPages(void* pages, std::size_t) { VirtualFree(pages, 0, MEM_RELEASE); }

}  // namespace platform
