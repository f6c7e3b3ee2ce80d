// Levels the game makes when it needs them (past the pack, the daily puzzle) and the board codes
// that carry any board: the same level everywhere, graded as the recipe says, and a code that
// gives back its board or is refused.
#include <gtest/gtest.h>

#include <set>

#include "TestLevels.h"
#include "puzzle/BoardCode.h"
#include "puzzle/Check.h"
#include "puzzle/Date.h"
#include "puzzle/Generator.h"
#include "puzzle/Grader.h"
#include "puzzle/LevelFile.h"
#include "puzzle/Solver.h"
#include "puzzle/tool/Pack.h"

namespace {

using puzzle::GridSize;

const std::string kPack = std::string(TAUT_ASSET_DIR) + "/LevelData";

TEST(PastPack, FollowsTheLastBoardsInARepeatingOrder) {
  const int regular = 60;
  std::set<std::pair<int, int>> seen;
  for (int n = regular + 1; n <= regular + 40; ++n) {
    const tool::Recipe r = tool::past_pack_recipe(n);
    EXPECT_TRUE(r.size == GridSize::x9_9 || r.size == GridSize::x9_12) << n;
    EXPECT_GE(r.difficulty, 3) << n;
    EXPECT_LE(r.difficulty, 5) << n;
    EXPECT_EQ(r.seed, std::uint64_t(n));
    const tool::Recipe again = tool::past_pack_recipe(n + 10);
    EXPECT_EQ(int(again.size), int(r.size));
    EXPECT_EQ(again.difficulty, r.difficulty);
    seen.insert({int(r.size), r.difficulty});
  }
  // Every board and grade of the range comes round.
  EXPECT_EQ(seen.size(), 6u);
}

// Pinned by their text: the generator is the same on every platform, so these are the levels
// every player meets; a change here changes level 61 under every saved game.
TEST(PastPack, LevelsAreTheSameEverywhere) {
  struct Pinned {
    int number;
    const char* text;
  };
  const Pinned pinned[] = {
      {61, R"(# Taut level
size x9_9
difficulty 4
grid
 .  .  7  .  .  .  .  .  .
 .  .  .  .  .  .  .  .  4
 .  .  .  .  . 10  .  .  .
 .  .  .  .  .  .  . 14  .
 .  .  .  .  .  .  .  .  .
 6  8  .  .  .  .  6  .  .
 .  . 16  .  .  .  .  .  .
 .  .  .  .  .  .  .  .  .
 2  .  .  .  8  .  .  .  .
)"},
      {62, R"(# Taut level
size x9_12
difficulty 4
grid
 .  .  .  6  .  .  .  .  .
 . 12  .  .  .  .  .  .  .
 4  .  .  .  .  .  6  4  .
 .  .  .  .  .  .  1  .  .
 .  .  .  .  .  2  4  .  .
 3  .  .  .  4  .  .  .  .
 .  .  .  .  .  2  .  .  8
 .  6  .  6  .  .  8  .  .
 .  .  4  .  .  5  .  .  .
 .  .  2  .  3  .  .  .  4
 4  .  .  .  1  .  2  .  .
 3  .  .  .  2  .  2  .  .
)"},
      {63, R"(# Taut level
size x9_12
difficulty 5
grid
. . . . . 6 . . .
2 . . . 6 . . . .
. 4 . . . . . 3 .
3 . 2 . . 6 . . 5
. . . 3 2 . . 2 .
. 2 . . . . . . .
. . . . . . 6 . .
. . . . 6 . . . 4
. 3 . . . . . . .
5 . 7 4 . . 2 4 2
. 2 . . . 7 . . .
2 1 . . 4 . 2 . 1
)"},
  };
  for (const Pinned& p : pinned) {
    SCOPED_TRACE("level " + std::to_string(p.number));
    const tool::Recipe recipe = tool::past_pack_recipe(p.number);
    auto made = tool::make(recipe);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(puzzle::serialize_level(made->level), p.text);
    EXPECT_EQ(made->seed, recipe.seed);
    EXPECT_EQ(puzzle::grade(made->level).value, recipe.difficulty);
    EXPECT_EQ(puzzle::pack_problems(made->level), std::vector<std::string>{});
    // More threads make it sooner, never differently.
    auto threaded = tool::make(recipe, 4);
    ASSERT_TRUE(threaded.has_value());
    EXPECT_EQ(threaded->level, made->level);
    // And made a few trials at a time, the same again.
    tool::SteppedMake stepped(recipe);
    while (!stepped.advance(5)) {
    }
    ASSERT_TRUE(stepped.result().has_value());
    EXPECT_EQ(stepped.result()->level, made->level);
    EXPECT_EQ(stepped.result()->seed, made->seed);
  }
}

// A recipe whose own seed finds nothing goes on to the seeds further on, stepped as in one go.
TEST(PastPack, SteppedMakingTriesTheSameSeedsInTurn) {
  struct Case {
    tool::Recipe recipe;
    bool found;
  };
  tool::Recipe hopeless{GridSize::x3_3, 5, 1, {}};
  hopeless.options.max_attempts = 20;
  // A 5x5 board of grade 3 within few attempts: some seeds find one, some do not.
  std::vector<Case> cases{{hopeless, false}};
  for (std::uint64_t seed = 1; seed <= 40 && cases.size() < 3; ++seed) {
    tool::Recipe r{GridSize::x5_5, 3, seed, {}};
    r.options.max_attempts = 2;
    if (puzzle::generate(r.size, r.difficulty, r.seed, r.options)) continue;
    if (auto made = tool::make(r)) cases.push_back({r, true});
  }
  ASSERT_GE(cases.size(), 2u) << "no seed that needs a retry";
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.recipe.seed));
    const auto made = tool::make(c.recipe);
    EXPECT_EQ(made.has_value(), c.found);
    tool::SteppedMake stepped(c.recipe);
    while (!stepped.advance(3)) {
    }
    ASSERT_EQ(stepped.result().has_value(), c.found);
    if (!c.found) continue;
    EXPECT_NE(stepped.result()->seed, c.recipe.seed);
    EXPECT_EQ(stepped.result()->seed, made->seed);
    EXPECT_EQ(stepped.result()->level, made->level);
  }
}

TEST(Daily, AWeekGoesFromEasyToHardWithOneLevelADay) {
  struct Day {
    const char* date;
    GridSize size;
    int grade;
  };
  // 2027-01-04 is a Monday.
  const Day week[] = {
      {"2027-01-04", GridSize::x5_5, 2}, {"2027-01-05", GridSize::x5_9, 3}, {"2027-01-06", GridSize::x9_9, 3},
      {"2027-01-07", GridSize::x9_9, 4}, {"2027-01-08", GridSize::x9_12, 4}, {"2027-01-09", GridSize::x9_9, 5},
      {"2027-01-10", GridSize::x9_12, 5}, {"2027-01-11", GridSize::x5_5, 2},
  };
  std::set<std::string> texts;
  for (const Day& day : week) {
    SCOPED_TRACE(day.date);
    auto date = puzzle::parse_date(day.date);
    ASSERT_TRUE(date.has_value());
    const tool::Recipe recipe = tool::daily_recipe(*date);
    EXPECT_EQ(int(recipe.size), int(day.size));
    EXPECT_EQ(recipe.difficulty, day.grade);
    auto made = tool::make(recipe, puzzle::generator_threads());
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->level.size, day.size);
    EXPECT_EQ(puzzle::solve(made->level).count, 1);
    EXPECT_EQ(puzzle::grade(made->level).value, day.grade);
    EXPECT_TRUE(texts.insert(puzzle::serialize_level(made->level)).second) << "repeats an earlier day";
  }
  // The same day twice is the same level.
  auto monday = tool::make(tool::daily_recipe(*puzzle::parse_date("2027-01-04")));
  ASSERT_TRUE(monday.has_value());
  EXPECT_EQ(texts.count(puzzle::serialize_level(monday->level)), 1u);
}

TEST(Date, ReadsOnlyRealDaysAndCountsThemInARow) {
  struct Case {
    const char* text;
    bool ok;
    int weekday;  // 0 Monday
  };
  const Case cases[] = {
      {"2027-01-04", true, 0}, {"2024-02-29", true, 3}, {"2000-02-29", true, 1}, {"1970-01-01", true, 3},
      {"1969-12-31", true, 2}, {"2027-12-31", true, 4}, {"2023-02-29", false, 0}, {"1900-02-29", false, 0},
      {"2027-13-01", false, 0}, {"2027-04-31", false, 0}, {"2027-1-04", false, 0}, {"2027-01-04 ", false, 0},
      {"27-01-04xx", false, 0}, {"0000-01-01", false, 0}, {"2027/01/04", false, 0}, {"", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto d = puzzle::parse_date(c.text);
    ASSERT_EQ(d.has_value(), c.ok);
    if (!d) continue;
    EXPECT_EQ(d->weekday(), c.weekday);
    EXPECT_EQ(d->text(), c.text);
  }
  EXPECT_EQ(puzzle::parse_date("1970-01-01")->day_number(), 0);
  // Day numbers and dates go both ways, and days follow each other without a gap.
  long previous = puzzle::parse_date("1899-12-31")->day_number();
  for (long n = previous + 1; n < previous + 200 * 366; ++n) {
    const puzzle::Date d = puzzle::Date::from_day_number(n);
    ASSERT_EQ(d.day_number(), n) << d.text();
    ASSERT_EQ(puzzle::parse_date(d.text()), d) << d.text();
  }
}

TEST(BoardCode, EveryShippedLevelComesBack) {
  const std::vector<std::string> files = puzzle::find_level_files(kPack);
  ASSERT_GE(files.size(), 72u);
  std::set<std::string> codes;
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    auto loaded = puzzle::load_level_file(path);
    ASSERT_TRUE(loaded.ok());
    puzzle::Level level = *loaded.level;
    level.difficulty = 0;  // a code carries the board only
    const std::string code = puzzle::board_code(level);
    EXPECT_LE(code.size(), puzzle::max_board_code_length());
    EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    puzzle::BoardCodeResult back = puzzle::decode_board_code(code);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(*back.value, level);
    EXPECT_TRUE(codes.insert(code).second);
  }
}

TEST(BoardCode, BareCornersAndLargeNumbersComeBack) {
  // One 12 needs the long form of a number; the posts are missing off the band's diagonal.
  const puzzle::Level level = puzzle_test::board("x3_3", ". . .\n. 9 .\n. . .\n", "+...\n....\n....\n...+\n");
  puzzle::BoardCodeResult back = puzzle::decode_board_code(puzzle::board_code(level));
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_EQ(*back.value, level);
  const puzzle::Level big = puzzle_test::board("x5_9", ". . . . .\n. . . . .\n. . 45 . .\n. . . . .\n. . . . .\n"
                                                       ". . . . .\n. . . . .\n. . . . .\n. . . . .\n");
  back = puzzle::decode_board_code(puzzle::board_code(big));
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_EQ(*back.value, big);
}

TEST(BoardCode, RefusesWhatIsNotOneRealBoard) {
  auto seven = puzzle::load_level_file(kPack + "/Level7.level");
  ASSERT_TRUE(seven.ok());
  const std::string good = puzzle::board_code(*seven.level);
  ASSERT_TRUE(puzzle::decode_board_code(good).ok()) << puzzle::decode_board_code(good).error;
  struct Case {
    std::string code;
    const char* error;
  };
  const Case cases[] = {
      {"", "the board code is empty"},
      {std::string(puzzle::max_board_code_length() + 1, 'A'), "characters long; no board needs more than"},
      {good.substr(0, 5) + "*" + good.substr(6), "damaged: character 6 is not a letter, a digit, '-' or '_'"},
      {good.substr(0, good.size() - 1), "damaged:"},
      {good + "A", "damaged:"},
      {"AAA", "damaged:"},
      {puzzle::board_code(puzzle_test::board("x3_3", "3 . .\n. 3 .\n. . 3\n")), "has more than one solution"},
      {puzzle::board_code(puzzle_test::board("x3_3", "4 . .\n. . .\n. . 5\n")), "has no solution"},
      {puzzle::board_code(puzzle_test::board("x3_3", "5 . .\n. . .\n. . 5\n")), "has no solution"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    puzzle::BoardCodeResult r = puzzle::decode_board_code(c.code);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
  // Any one character changed is caught, by the checksum or by what it reads.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  for (std::size_t i = 0; i < good.size(); ++i) {
    for (char ch : alphabet) {
      if (ch == good[i]) continue;
      std::string damaged = good;
      damaged[i] = ch;
      puzzle::BoardCodeResult r = puzzle::decode_board_code(damaged);
      ASSERT_FALSE(r.ok()) << damaged;
      ASSERT_FALSE(r.error.empty());
    }
  }
}

}  // namespace
