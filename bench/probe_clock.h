#pragma once

#include <sys/resource.h>

#include <chrono>

// Time as the probes report it: wall-clock milliseconds, and the processor time of one thread.
namespace probe {

using SteadyClock = std::chrono::steady_clock;

inline double Millis(SteadyClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Processor time (user and system) of the calling thread so far, in milliseconds.
inline double ThreadCpuMillis() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_usec) / 1000;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

}  // namespace probe
