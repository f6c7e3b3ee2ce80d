// The generator's promises: a level of the size asked for, exactly one solution, the grade
// asked for, within the pack's limits, and the same level again for the same seed.
#include <gtest/gtest.h>

#include "puzzle/Check.h"
#include "puzzle/Generator.h"
#include "puzzle/Grader.h"
#include "puzzle/Solver.h"

namespace {

using puzzle::GridSize;

struct Request {
  GridSize size;
  int difficulty;
  std::uint64_t seed;
};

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
  puzzle::GenerateOptions plain, boss, regular, few, many, hopeless;
  boss.min_effort = 450;  // as the pack's boss levels ask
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
      {GridSize::x9_12, 1, 148, &plain}, {GridSize::x9_12, 3, 91, &plain},  {GridSize::x9_12, 4, 23, &plain},
      {GridSize::x9_12, 5, 18, &plain},  {GridSize::x9_12, 5, 2, &plain},   {GridSize::x9_12, 5, 5038, &boss},
      {GridSize::x9_9, 4, 1030, &regular}, {GridSize::x9_9, 3, 6, &few},    {GridSize::x9_9, 3, 4, &many},
      {GridSize::x3_3, 5, 1, &hopeless},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(puzzle::grid_size_name(c.size)) + " grade " + std::to_string(c.difficulty) + " seed " +
                 std::to_string(c.seed));
    const auto alone = puzzle::generate(c.size, c.difficulty, c.seed, *c.options);
    for (int threads : {2, 3, 8}) {
      puzzle::GenerateOptions options = *c.options;
      options.threads = threads;
      EXPECT_EQ(puzzle::generate(c.size, c.difficulty, c.seed, options), alone) << threads << " threads";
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
