// Whether this build may start threads, and how many cores they may use. A browser build without
// shared memory has none: a std::thread or an asynchronous std::async there aborts the page, so
// such work runs in line. Header-only, below every layer: the puzzle model and the engine both
// ask here.
#pragma once

#if defined(__linux__)
#include <sched.h>
#endif

#include <thread>

namespace util {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHaveThreads = false;
#else
inline constexpr bool kHaveThreads = true;
#endif

// The cores this process may run on, at least 1: on Linux its affinity (a container, taskset or
// a benchmark pinned to some cores), where the machine's count would start threads that only
// wait for one another; elsewhere the machine's count.
inline unsigned usable_cores() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
#endif
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? n : 1;
}

}  // namespace util
