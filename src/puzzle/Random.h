// The puzzle model's own seeded random numbers, the same on every platform (see util/RawRandom.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "util/RawRandom.h"

namespace puzzle {

class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}

  // Uniform in [0, n), n >= 1, without modulo bias.
  std::uint64_t below(std::uint64_t n) { return util::below(engine_, n); }
  int below(int n) { return int(below(std::uint64_t(n))); }

  // Picks an index with probability proportional to its weight; weights must not all be zero.
  template <class Weights>
  std::size_t pick(const Weights& weights) {
    return util::pick(engine_, weights);
  }

 private:
  util::RawEngine engine_;
};

}  // namespace puzzle
