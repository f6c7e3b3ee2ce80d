// The puzzle model's own seeded random numbers. The standard distributions differ between
// standard libraries, so the same seed would make different levels on another platform; these
// few helpers only use the raw engine, whose output the standard fixes bit for bit.
#pragma once

#include <cstdint>
#include <random>

namespace puzzle {

class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}

  // Uniform in [0, n), n >= 1, without modulo bias.
  std::uint64_t below(std::uint64_t n) {
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    std::uint64_t x;
    do x = engine_(); while (x >= limit);
    return x % n;
  }
  int below(int n) { return int(below(std::uint64_t(n))); }

  // Picks an index with probability proportional to its weight; weights must not all be zero.
  template <class Weights>
  std::size_t pick(const Weights& weights) {
    std::uint64_t total = 0;
    for (auto w : weights) total += std::uint64_t(w);
    std::uint64_t x = below(total);
    std::size_t i = 0;
    for (auto w : weights) {
      if (x < std::uint64_t(w)) return i;
      x -= std::uint64_t(w);
      ++i;
    }
    return i - 1;
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace puzzle
