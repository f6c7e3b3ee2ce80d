// The engine's one random generator, seedable so a replay with the same seed is identical.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void seed(uint64_t s) { gen_.seed(s); }
  // Uniform in [lo, hi], both ends included.
  float range(float lo, float hi) {
    std::uniform_real_distribution<double> d(0.0, 1.0);
    double u = d(gen_);
    if (u > 0.999999) u = 1.0;
    return static_cast<float>(lo + (hi - lo) * u);
  }
  // Uniform integer in [lo, hi_exclusive).
  int range_int(int lo, int hi_exclusive) {
    if (hi_exclusive <= lo) return lo;
    std::uniform_int_distribution<int> d(lo, hi_exclusive - 1);
    return d(gen_);
  }
  float value() { return range(0.0f, 1.0f); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
