#pragma once

// Addresses in a test's failure message as their text (127.0.0.1, [::1]:8080), not as bytes.
#include <ostream>

#include "platform/socket/ip_address.h"

namespace platform {

inline void PrintTo(const IpAddress& address, std::ostream* out) { *out << address.Text(); }
inline void PrintTo(const Endpoint& endpoint, std::ostream* out) { *out << endpoint.Text(); }

}  // namespace platform
