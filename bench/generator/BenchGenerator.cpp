// How long the generator takes for one unique 9 x 12 level of a given grade, over a fixed range of
// seeds (1 to N for every grade, so runs compare level for level). One benchmark iteration makes
// all N levels; the counters are the per-level median, 95th percentile and worst time, and how
// many seeds gave no level at all. Each grade runs on one thread (threads:1, the work a level
// takes, with the goal for it beside: goal_median_ms, goal_p95_ms) and on the threads the tool
// uses (threads:N, the wait for a level); cpu_ms is the process's CPU time per level, all
// threads together, so the two can be told apart. Beside them, what the numbers of the made
// long-chain levels look like against the shipped ones.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <utility>
#include <vector>

#include "puzzle/Generator.h"
#include "puzzle/Grader.h"
#include "puzzle/LevelFile.h"
#include "puzzle/Solver.h"
#include "puzzle/tool/Pack.h"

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
  puzzle::GenerateOptions options;
  options.threads = static_cast<int>(state.range(2));
  std::vector<double> ms;
  int missed = 0;
  double cpu = 0;
  for (auto _ : state) {
    ms.clear();
    missed = 0;
    double total = 0;
    const std::clock_t cpu_start = std::clock();
    for (int seed = 1; seed <= seeds; ++seed) {
      auto start = std::chrono::steady_clock::now();
      auto level = puzzle::generate(puzzle::GridSize::x9_12, grade, static_cast<std::uint64_t>(seed), options);
      double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (!level) ++missed;
      benchmark::DoNotOptimize(level);
      ms.push_back(s * 1000);
      total += s;
    }
    cpu = double(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    state.SetIterationTime(total);
  }
  state.counters["seeds"] = seeds;
  state.counters["median_ms"] = percentile(ms, 0.5);
  state.counters["p95_ms"] = percentile(ms, 0.95);
  state.counters["worst_ms"] = percentile(ms, 1.0);
  state.counters["cpu_ms"] = cpu * 1000 / seeds;
  state.counters["missed"] = missed;
  if (options.threads == 1) {
    state.counters["goal_median_ms"] = grade >= 5 ? 2 : 0.3;
    state.counters["goal_p95_ms"] = grade >= 5 ? 10 : 1;
  }
}

void grades_and_threads(benchmark::internal::Benchmark* b) {
  b->ArgNames({"grade", "seeds", "threads"});
  const int threads = puzzle::generator_threads();
  for (int grade : {1, 2, 3, 4, 5}) {
    b->Args({grade, 200, 1});
    if (threads > 1) b->Args({grade, 200, threads});
  }
}

BENCHMARK(BM_Generate9x12)->Apply(grades_and_threads)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Boards past the game's, one thread: how the cost of a unique level and of solving it grows
// with the board. solve_ms is the solver proving a made level unique (a limit of two), the
// median over the levels made.
void BM_GenerateLarge(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const int grade = static_cast<int>(state.range(2));
  const int seeds = seeds_per_grade(static_cast<int>(state.range(3)));
  const puzzle::GridSize size = *puzzle::grid_size_of(width, height);
  std::vector<double> ms, solve_ms;
  int missed = 0;
  for (auto _ : state) {
    ms.clear();
    solve_ms.clear();
    missed = 0;
    double total = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
      auto start = std::chrono::steady_clock::now();
      auto level = puzzle::generate(size, grade, static_cast<std::uint64_t>(seed));
      double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      ms.push_back(s * 1000);
      total += s;
      if (!level) {
        ++missed;
        continue;
      }
      start = std::chrono::steady_clock::now();
      auto solved = puzzle::solve(*level, 2);
      solve_ms.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 1000);
      if (solved.count != 1) state.SkipWithError("a made level is not unique");
      else if (puzzle::grade(*level).value != grade) state.SkipWithError("a made level is not of its grade");
    }
    state.SetIterationTime(total);
  }
  state.counters["seeds"] = seeds;
  state.counters["median_ms"] = percentile(ms, 0.5);
  state.counters["p95_ms"] = percentile(ms, 0.95);
  state.counters["solve_ms"] = percentile(solve_ms, 0.5);
  state.counters["missed"] = missed;
}

void large_boards(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "grade", "seeds"});
  for (auto [w, h] : {std::pair{15, 20}, std::pair{20, 20}, std::pair{30, 30}})
    for (int grade : {1, 2, 3}) b->Args({w, h, grade, 20});
}

BENCHMARK(BM_GenerateLarge)->Apply(large_boards)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The levels the game makes as it needs them, by their own recipes: levels 61 to 160 past the
// pack, and the dailies of 2027's first twelve weeks. A level's time is the longest a player could
// wait for it after a win when it was not made ahead (the game starts it as the level before
// begins); on one thread as the browser makes it, and on the window build's worker threads.
void BM_MadeOnDemand(benchmark::State& state) {
  const bool daily = state.range(0) == 1;
  const int count = seeds_per_grade(daily ? 84 : 100);
  const int threads = static_cast<int>(state.range(1));
  std::vector<double> ms;
  int missed = 0;
  for (auto _ : state) {
    ms.clear();
    missed = 0;
    double total = 0;
    const long first_day = puzzle::parse_date("2027-01-04")->day_number();
    for (int i = 0; i < count; ++i) {
      const tool::Recipe recipe =
          daily ? tool::daily_recipe(puzzle::Date::from_day_number(first_day + i)) : tool::past_pack_recipe(61 + i);
      auto start = std::chrono::steady_clock::now();
      auto made = tool::make(recipe, threads);
      double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (!made) ++missed;
      benchmark::DoNotOptimize(made);
      ms.push_back(s * 1000);
      total += s;
    }
    state.SetIterationTime(total);
  }
  state.counters["levels"] = count;
  state.counters["median_ms"] = percentile(ms, 0.5);
  state.counters["p95_ms"] = percentile(ms, 0.95);
  state.counters["worst_ms"] = percentile(ms, 1.0);
  state.counters["missed"] = missed;
}

void kinds_and_threads(benchmark::internal::Benchmark* b) {
  b->ArgNames({"daily", "threads"});
  const int worker = std::max(1, puzzle::generator_threads() - 1);
  for (int daily : {0, 1}) {
    b->Args({daily, 1});
    if (worker > 1) b->Args({daily, worker});
  }
}

// The numbers of long-chain levels: the shipped 9 x 12 ones (shipped:1) against those the
// generator makes from seeds 1 to 200 (shipped:0). A board of twos and threes is quick to make
// and reads as no puzzle at all, so speed is only worth having while these stay close: the mean
// number, the share of numbers that are 2 or 3 (small_share) and of 6 and up (large_share), and
// the largest share of twos and threes on any one board (worst_small_share).
void BM_ClueSpread(benchmark::State& state) {
  const bool shipped = state.range(0) == 1;
  std::vector<puzzle::Level> levels;
  for (auto _ : state) {
    levels.clear();
    if (shipped) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(TAUT_LEVEL_DIR)) {
        if (entry.path().extension() != ".level") continue;
        const puzzle::LoadResult loaded = puzzle::load_level_file(entry.path().string());
        if (loaded.ok() && loaded.level->size == puzzle::GridSize::x9_12 && loaded.level->difficulty == 5)
          levels.push_back(*loaded.level);
      }
    } else {
      for (int seed = 1; seed <= seeds_per_grade(200); ++seed) {
        auto level = puzzle::generate(puzzle::GridSize::x9_12, 5, static_cast<std::uint64_t>(seed));
        if (level) levels.push_back(*level);
      }
    }
  }
  double clues = 0, sum = 0, small = 0, large = 0, worst_small = 0;
  for (const puzzle::Level& level : levels) {
    int level_small = 0;
    for (const puzzle::Clue& clue : level.clues) {
      sum += clue.value;
      level_small += clue.value == 2 || clue.value == 3;
      large += clue.value >= 6;
    }
    small += level_small;
    clues += double(level.clues.size());
    if (!level.clues.empty()) worst_small = std::max(worst_small, level_small / double(level.clues.size()));
  }
  state.counters["levels"] = double(levels.size());
  state.counters["clues_per_level"] = levels.empty() ? 0 : clues / double(levels.size());
  state.counters["mean_number"] = clues > 0 ? sum / clues : 0;
  state.counters["small_share"] = clues > 0 ? small / clues : 0;
  state.counters["large_share"] = clues > 0 ? large / clues : 0;
  state.counters["worst_small_share"] = worst_small;
}

BENCHMARK(BM_ClueSpread)->ArgName("shipped")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_MadeOnDemand)->Apply(kinds_and_threads)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
