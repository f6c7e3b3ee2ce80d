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
  std::uint64_t below(std::uint64_t n) {
    Counted e{*this};
    return util::below(e, n);
  }
  int below(int n) { return int(below(std::uint64_t(n))); }

  // Picks an index with probability proportional to its weight; weights must not all be zero.
  template <class Weights>
  std::size_t pick(const Weights& weights) {
    Counted e{*this};
    return util::pick(e, weights);
  }

  // How many raw numbers have been drawn since the seed. A copy of the stream is large, so a
  // search that must come back to an earlier point keeps the count and catches up with skip.
  std::uint64_t draws() const { return draws_; }
  // Moves on as if n more numbers had been drawn.
  void skip(std::uint64_t n) {
    engine_.discard(n);
    draws_ += n;
  }

 private:
  struct Counted {
    Random& r;
    util::RawEngine::result_type operator()() {
      ++r.draws_;
      return r.engine_();
    }
  };
  util::RawEngine engine_;
  std::uint64_t draws_ = 0;
};

}  // namespace puzzle
