// Seeded random numbers that are the same on every platform. The standard distributions differ
// between standard libraries, so the same seed would play or generate differently elsewhere; these
// helpers use only the raw 64-bit engine, whose output the standard fixes bit for bit. Header-only,
// below every layer: the puzzle model and the engine both draw from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

namespace util {

using RawEngine = std::mt19937_64;

// The helpers take any engine that hands out RawEngine's numbers, such as one that counts them.

// Uniform in [0, n), n >= 1, without modulo bias.
template <class Engine>
std::uint64_t below(Engine& e, std::uint64_t n) {
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
  std::uint64_t x;
  do x = e(); while (x >= limit);
  return x % n;
}

// Uniform in [0, 1], both ends included, on a grid of 2^53 steps (all a double holds exactly).
template <class Engine>
double unit_closed(Engine& e) {
  constexpr double kSteps = double((std::uint64_t(1) << 53) - 1);
  return double(e() >> 11) / kSteps;
}

// Picks an index with probability proportional to its weight; weights must not all be zero.
template <class Engine, class Weights>
std::size_t pick(Engine& e, const Weights& weights) {
  std::uint64_t total = 0;
  for (auto w : weights) total += std::uint64_t(w);
  std::uint64_t x = below(e, total);
  std::size_t i = 0;
  for (auto w : weights) {
    if (x < std::uint64_t(w)) return i;
    x -= std::uint64_t(w);
    ++i;
  }
  return i - 1;
}

}  // namespace util
