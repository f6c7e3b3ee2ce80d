// How long the generator takes for one unique 9 x 12 level of a given grade, over a fixed range of
// seeds (1 to N for every grade, so runs compare level for level). One benchmark iteration makes
// all N levels; the counters are the per-level median, 95th percentile and worst time, and how
// many seeds gave no level at all.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "puzzle/Generator.h"

namespace {

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
  return v[std::min(v.size() - 1, rank == 0 ? 0 : rank - 1)];
}

// BENCH_GENERATOR_SEEDS overrides the number of seeds per grade (for a quick look).
int seeds_per_grade(int fallback) {
  if (const char* s = std::getenv("BENCH_GENERATOR_SEEDS")) return std::max(1, std::atoi(s));
  return fallback;
}

void BM_Generate9x12(benchmark::State& state) {
  const int grade = static_cast<int>(state.range(0));
  const int seeds = seeds_per_grade(static_cast<int>(state.range(1)));
  std::vector<double> ms;
  int missed = 0;
  for (auto _ : state) {
    ms.clear();
    missed = 0;
    double total = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
      auto start = std::chrono::steady_clock::now();
      auto level = puzzle::generate(puzzle::GridSize::x9_12, grade, static_cast<std::uint64_t>(seed));
      double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (!level) ++missed;
      benchmark::DoNotOptimize(level);
      ms.push_back(s * 1000);
      total += s;
    }
    state.SetIterationTime(total);
  }
  state.counters["seeds"] = seeds;
  state.counters["median_ms"] = percentile(ms, 0.5);
  state.counters["p95_ms"] = percentile(ms, 0.95);
  state.counters["worst_ms"] = percentile(ms, 1.0);
  state.counters["missed"] = missed;
}

BENCHMARK(BM_Generate9x12)
    ->Args({1, 200})
    ->Args({3, 200})
    ->Args({4, 200})
    ->Args({5, 200})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
