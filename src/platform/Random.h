// The engine's one random generator, seeded, so a replay with the same seed is the same game on
// every platform: it draws through the raw-engine helpers, never the standard distributions.
#pragma once

#include <cstdint>

#include "util/RawRandom.h"

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void seed(uint64_t s) { gen_.seed(s); }
  // Uniform in [lo, hi], both ends included.
  float range(float lo, float hi) { return static_cast<float>(lo + (hi - lo) * util::unit_closed(gen_)); }
  // Uniform integer in [lo, hi_exclusive).
  int range_int(int lo, int hi_exclusive) {
    if (hi_exclusive <= lo) return lo;
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(hi_exclusive) - lo);
    return static_cast<int>(lo + static_cast<int64_t>(util::below(gen_, span)));
  }
  float value() { return range(0.0f, 1.0f); }

 private:
  util::RawEngine gen_;
};

}  // namespace engine
