// How long the generator takes for one unique 9 x 12 level of a given grade. Each repetition
// makes exactly one level from a fresh seed, so the repetitions are a sample of per-level
// times; the median says what is typical, the 95th percentile how bad the slow seeds get.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "puzzle/Generator.h"

namespace {

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  std::size_t rank = std::size_t(std::ceil(p * double(v.size()))) ;
  return v[std::min(v.size() - 1, rank == 0 ? 0 : rank - 1)];
}

void BM_Generate9x12(benchmark::State& state) {
  // Seeds run on across repetitions so that each repetition times a different level.
  static std::uint64_t next_seed = 1;
  const int grade = int(state.range(0));
  int missed = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    auto level = puzzle::generate(puzzle::GridSize::x9_12, grade, next_seed++);
    auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!level) ++missed;
    benchmark::DoNotOptimize(level);
    state.SetIterationTime(elapsed);
  }
  state.counters["missed"] = missed;
}

BENCHMARK(BM_Generate9x12)
    ->DenseRange(1, 5)
    ->Iterations(1)
    ->Repetitions(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p95", [](const std::vector<double>& v) { return percentile(v, 0.95); });

}  // namespace

BENCHMARK_MAIN();
