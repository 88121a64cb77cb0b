#pragma once

// GAME_LEAK_CHECKED is defined in builds with AddressSanitizer, whose leak checker needs to be
// told about the few allocations that libraries keep for the life of the process.
#if defined(__SANITIZE_ADDRESS__)
#define GAME_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAME_LEAK_CHECKED 1
#endif
#endif
