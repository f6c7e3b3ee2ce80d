// The generator's promises: a level of the size asked for, exactly one solution, the grade
// asked for, within the pack's limits, and the same level again for the same seed.
#include <gtest/gtest.h>

#include <algorithm>

#include "puzzle/Check.h"
#include "puzzle/Generator.h"
#include "puzzle/Grader.h"
#include "puzzle/Solver.h"
#include "util/Threads.h"

namespace {

using puzzle::GridSize;

struct Request {
  GridSize size;
  int difficulty;
  std::uint64_t seed;
};

#if defined(__linux__)
// Pinned to one core (as taskset or a container pins it), the generator starts no helper
// threads that would only wait for one another.
TEST(Generator, TakesOnlyTheCoresItMayRunOn) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned pinned = util::usable_cores();
  const int threads = puzzle::generator_threads();
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(pinned, 1u);
  EXPECT_EQ(threads, 1);
  EXPECT_EQ(util::usable_cores(), static_cast<unsigned>(CPU_COUNT(&all)));
}
#endif

TEST(Generator, MakesUniqueLevelsOfTheSizeAndGradeAsked) {
  const Request requests[] = {
      {GridSize::x3_3, 1, 1},  {GridSize::x3_3, 2, 2},  {GridSize::x5_5, 1, 3},  {GridSize::x5_5, 3, 4},
      {GridSize::x5_5, 4, 5},  {GridSize::x5_9, 2, 6},  {GridSize::x5_9, 4, 7},  {GridSize::x9_9, 1, 8},
      {GridSize::x9_9, 3, 9},  {GridSize::x9_12, 2, 10}, {GridSize::x9_12, 4, 11}, {GridSize::x5_9, 5, 13},
  };
  for (const auto& r : requests) {
    SCOPED_TRACE(std::string(puzzle::grid_size_name(r.size)) + " grade " + std::to_string(r.difficulty) +
                 " seed " + std::to_string(r.seed));
    auto level = puzzle::generate(r.size, r.difficulty, r.seed);
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(level->size, r.size);
    EXPECT_EQ(level->difficulty, r.difficulty);
    EXPECT_EQ(puzzle::solve(*level).count, 1);
    EXPECT_EQ(puzzle::grade(*level).value, r.difficulty);
    // Full board, readable numbers, comfortable bands.
    EXPECT_EQ(puzzle::pack_problems(*level), std::vector<std::string>{});
    for (const auto& clue : level->clues) {
      EXPECT_TRUE(clue.col >= 0 && clue.col < level->width() && clue.row >= 0 && clue.row < level->height());
    }
  }
}

// Boards the game has no size for, up to the largest: the tool makes them for anyone's use.
TEST(Generator, MakesBoardsOfOtherSizes) {
  struct Other {
    int width, height, difficulty;
    std::uint64_t seed;
  };
  // Single fits alone on hundreds of cells take the longest climbs the generator makes.
  const Other requests[] = {{20, 20, 2, 1}, {15, 20, 3, 2}, {12, 7, 1, 3}, {30, 30, 2, 4},
                            {1, 6, 1, 5},   {20, 20, 1, 6}, {30, 30, 1, 1}};
  for (const auto& r : requests) {
    const GridSize size = *puzzle::grid_size_of(r.width, r.height);
    SCOPED_TRACE(std::string(puzzle::grid_size_name(size)) + " grade " + std::to_string(r.difficulty));
    auto level = puzzle::generate(size, r.difficulty, r.seed);
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(level->width(), r.width);
    EXPECT_EQ(level->height(), r.height);
    const puzzle::SolveResult solved = puzzle::solve(*level);
    EXPECT_EQ(solved.count, 1);
    EXPECT_EQ(puzzle::grade(*level).value, r.difficulty);
    EXPECT_EQ(puzzle::pack_problems(*level), std::vector<std::string>{});
    // The solution covers every cell exactly once, each band over its own number.
    std::vector<int> cover(std::size_t(r.width * r.height), 0);
    ASSERT_EQ(solved.first.size(), level->clues.size());
    for (std::size_t k = 0; k < solved.first.size(); ++k) {
      const puzzle::Rect& band = solved.first[k];
      EXPECT_EQ(band.area(), level->clues[k].value);
      EXPECT_TRUE(band.contains(level->clues[k].col, level->clues[k].row));
      for (int row = band.row; row < band.row + band.h; ++row)
        for (int col = band.col; col < band.col + band.w; ++col) ++cover[std::size_t(row * r.width + col)];
    }
    EXPECT_EQ(std::count(cover.begin(), cover.end(), 1), r.width * r.height);
  }
}

TEST(Generator, SameSeedSameLevel) {
  auto a = puzzle::generate(GridSize::x9_12, 3, 42);
  auto b = puzzle::generate(GridSize::x9_12, 3, 42);
  auto c = puzzle::generate(GridSize::x9_12, 3, 43);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(*a, *b);
  EXPECT_NE(*a, *c);
}

TEST(Generator, HonoursTheOptions) {
  puzzle::GenerateOptions two;
  two.min_clues = two.max_clues = 2;
  auto level = puzzle::generate(GridSize::x3_3, 1, 9, two);
  ASSERT_TRUE(level);
  EXPECT_EQ(level->clues.size(), 2u);

  puzzle::GenerateOptions small;
  small.max_value = 4;
  level = puzzle::generate(GridSize::x5_5, 2, 9, small);
  ASSERT_TRUE(level);
  for (const auto& clue : level->clues) EXPECT_LE(clue.value, 4);

  puzzle::GenerateOptions hard;
  hard.min_effort = 60;
  level = puzzle::generate(GridSize::x5_9, 4, 3, hard);
  ASSERT_TRUE(level);
  EXPECT_GE(puzzle::grade(*level).effort(), 60);
}

TEST(Generator, TheSameLevelOnAnyNumberOfThreads) {
  puzzle::GenerateOptions plain, tuned, boss, plain_boss, regular, few, many, hopeless;
  plain.search = puzzle::Search::Plain;
  boss.min_effort = 450;  // as the pack's boss levels ask
  plain_boss = boss;
  plain_boss.search = puzzle::Search::Plain;
  regular.max_effort = 600;
  // Climbs that also steer the count of numbers, down and up.
  few.min_clues = few.max_clues = 14;
  many.min_clues = many.max_clues = 24;
  hopeless.max_attempts = 300;
  struct Case {
    GridSize size;
    int difficulty;
    std::uint64_t seed;
    const puzzle::GenerateOptions* options;
  };
  // Seeds among the slowest of their grade, so that the search runs long enough for helpers to
  // join in; a 3 x 3 board asked for a long chain finds nothing in all its attempts.
  const Case cases[] = {
      {GridSize::x9_12, 1, 148, &tuned},   {GridSize::x9_12, 3, 91, &tuned}, {GridSize::x9_12, 4, 23, &tuned},
      {GridSize::x9_12, 5, 18, &plain},    {GridSize::x9_12, 5, 2, &plain},  {GridSize::x9_12, 5, 5038, &plain_boss},
      {GridSize::x9_12, 5, 19, &tuned},    {GridSize::x9_12, 5, 33, &tuned}, {GridSize::x9_12, 5, 5041, &boss},
      {GridSize::x9_9, 4, 1030, &regular}, {GridSize::x9_9, 3, 6, &few},     {GridSize::x9_9, 3, 4, &many},
      {GridSize::x3_3, 5, 1, &hopeless},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(puzzle::grid_size_name(c.size)) + " grade " + std::to_string(c.difficulty) + " seed " +
                 std::to_string(c.seed) + (c.options->search == puzzle::Search::Plain ? " plain" : " tuned"));
    const auto alone = puzzle::generate(c.size, c.difficulty, c.seed, *c.options);
    for (int threads : {2, 3, 8}) {
      puzzle::GenerateOptions options = *c.options;
      options.threads = threads;
      EXPECT_EQ(puzzle::generate(c.size, c.difficulty, c.seed, options), alone) << threads << " threads";
    }
    // Left between trials and taken up again, as a build without threads makes it over frames:
    // each step judges no more trials than it was given, and the level is the same.
    for (std::uint64_t per_step : {1, 37}) {
      puzzle::SteppedSearch search(c.size, c.difficulty, c.seed, *c.options);
      std::uint64_t steps = 0;
      for (std::uint64_t before = 0; !search.done(); before = search.trials(), ++steps) {
        search.advance(per_step);
        EXPECT_LE(search.trials() - before, per_step);
      }
      EXPECT_EQ(search.result(), alone) << per_step << " trials a step";
      EXPECT_GE(steps * per_step, search.trials());
      EXPECT_GT(search.trials(), 0u);
    }
  }
}

// The searches differ only where the tuned one is tuned, the long chain: below it a seed gives
// the same level under both, so levels made before the tuning are made again.
TEST(Generator, TheSearchesPartOnlyAtTheLongChain) {
  puzzle::GenerateOptions plain;
  plain.search = puzzle::Search::Plain;
  const Request below[] = {
      {GridSize::x5_5, 2, 3}, {GridSize::x9_9, 3, 9}, {GridSize::x9_12, 4, 11}, {GridSize::x9_12, 1, 5}};
  for (const auto& r : below) {
    SCOPED_TRACE(std::string(puzzle::grid_size_name(r.size)) + " grade " + std::to_string(r.difficulty));
    EXPECT_EQ(puzzle::generate(r.size, r.difficulty, r.seed, plain), puzzle::generate(r.size, r.difficulty, r.seed));
  }
  const auto tuned = puzzle::generate(GridSize::x9_12, 5, 1);
  const auto before = puzzle::generate(GridSize::x9_12, 5, 1, plain);
  ASSERT_TRUE(tuned && before);
  EXPECT_NE(*tuned, *before);
}

// Both searches keep every promise at the long chain: one solution, the grade, the effort and
// the count of numbers asked for, and levels the pack could ship.
TEST(Generator, BothSearchesMakeWhatWasAskedAtTheLongChain) {
  puzzle::GenerateOptions boss, capped, counted;
  boss.min_effort = 450;
  capped.max_effort = 250;
  counted.min_clues = 20;
  counted.max_clues = 24;
  struct Case {
    GridSize size;
    std::uint64_t seed;
    puzzle::GenerateOptions options;
  };
  const Case cases[] = {
      {GridSize::x5_9, 4, {}},       {GridSize::x9_9, 7, {}},       {GridSize::x9_12, 12, {}},
      {GridSize::x9_12, 5003, boss}, {GridSize::x9_12, 30, capped}, {GridSize::x9_12, 31, counted},
  };
  for (puzzle::Search search : {puzzle::Search::Plain, puzzle::Search::Tuned}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(puzzle::grid_size_name(c.size)) + " seed " + std::to_string(c.seed) +
                   (search == puzzle::Search::Plain ? " plain" : " tuned"));
      puzzle::GenerateOptions options = c.options;
      options.search = search;
      options.threads = 4;
      auto level = puzzle::generate(c.size, 5, c.seed, options);
      ASSERT_TRUE(level.has_value());
      EXPECT_EQ(level->size, c.size);
      EXPECT_EQ(puzzle::solve(*level).count, 1);
      const puzzle::Grade g = puzzle::grade(*level);
      EXPECT_EQ(g.value, 5);
      EXPECT_GE(g.effort(), options.min_effort);
      const int clues = int(level->clues.size());
      EXPECT_TRUE(options.max_effort == 0 || g.effort() <= options.max_effort) << g.effort();
      EXPECT_TRUE(options.min_clues == 0 || clues >= options.min_clues) << clues;
      EXPECT_TRUE(options.max_clues == 0 || clues <= options.max_clues) << clues;
      EXPECT_EQ(puzzle::pack_problems(*level), std::vector<std::string>{});
    }
  }
}

TEST(Generator, GivesUpOnImpossibleRequests) {
  puzzle::GenerateOptions quick;
  quick.max_attempts = 5;
  // A 3 x 3 board has no room for a long chain of reasoning.
  EXPECT_FALSE(puzzle::generate(GridSize::x3_3, 5, 1, quick));
  EXPECT_FALSE(puzzle::generate(GridSize::x5_5, 0, 1));
  EXPECT_FALSE(puzzle::generate(GridSize::x5_5, puzzle::kMaxGrade + 1, 1));
}

}  // namespace
