#include "platform/canvas/zero_pages.h"

#include <sys/mman.h>

#include <cstdlib>

// AddressSanitizer checks accesses only to blocks of its own allocator, not to pages mapped
// directly; a sanitized build keeps calloc, so a drawing call that misses its clip still fails.
#if defined(__SANITIZE_ADDRESS__)
#define GAME_ZERO_PAGES_FROM_CALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAME_ZERO_PAGES_FROM_CALLOC 1
#endif
#endif

namespace platform {

void* AllocateZeroPages(std::size_t bytes) {
#ifdef GAME_ZERO_PAGES_FROM_CALLOC
  return std::calloc(bytes, 1);
#else
  void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return pages == MAP_FAILED ? nullptr : pages;
#endif
}

void FreeZeroPages(void* pages, std::size_t bytes) {
#ifdef GAME_ZERO_PAGES_FROM_CALLOC
  static_cast<void>(bytes);
  std::free(pages);
#else
  munmap(pages, bytes);
#endif
}

}  // namespace platform
