// The engine keeps answers it would otherwise work out again every frame: scene searches, world
// positions and boxes, whether an object is active in the hierarchy, box queries, a target's
// tweens, a canvas's rectangles. Each has its own rule for when it goes stale, and a rule that
// misses a case shows only much later, as odd play. Built with TAUT_CHECK_CACHES (the test build
// with sanitizers), every kept answer is worked out again the slow way where it is used and
// compared, and a difference stops the program, naming the cache.
#pragma once

#include <cstring>
#include <string>

namespace engine {

#ifdef TAUT_CHECK_CACHES
inline constexpr bool kCheckCaches = true;
#else
inline constexpr bool kCheckCaches = false;
#endif

// Prints what `cache` kept and what the slow way says, and aborts.
[[noreturn]] void cache_mismatch(const char* cache, const std::string& detail);

// Exact equality, NaN and signed zeros included: a kept value is a copy of what the slow way makes
// from the same inputs, bit for bit.
template <class T>
bool same_bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace engine
