// The grader on boards whose reasoning can be followed by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TestLevels.h"
#include "puzzle/Candidates.h"
#include "puzzle/Generator.h"
#include "puzzle/Grader.h"
#include "puzzle/LevelFile.h"
#include "puzzle/Random.h"
#include "puzzle/Solver.h"

using puzzle_test::board;

namespace {

TEST(Grader, GradesByTheHardestStepNeeded) {
  struct Case {
    const char* name;
    const char* rows;
    const char* posts;
    int grade;
  };
  const Case cases[] = {
      {"one band over the whole board", ". . .\n. 9 .\n. . .\n", "", 1},
      // Each number in turn has one band left once its neighbours are placed.
      {"single fits in a row", "3 . .\n. . .\n6 . .\n", "", 1},
      // The 1s are free, but then the 2s and the 3 all still have two bands. Only the 3's
      // vertical band reaches the bottom middle cell: a lonely cell.
      {"lonely cell", "2 . 2\n. 3 .\n1 . 1\n", "", 2},
      // Same board without the posts at both ends of the middle line: neither diagonal of the
      // 3 lying across has both its posts, so it has a single fit and the rest follows.
      {"missing posts turn it into single fits", "2 . 2\n. 3 .\n1 . 1\n", "++++\n.++.\n++++\n++++\n", 1},
      // One of those posts alone leaves the band across drawable from its other diagonal.
      {"one missing post changes nothing", "2 . 2\n. 3 .\n1 . 1\n", "++++\n.+++\n++++\n++++\n", 2},
  };
  for (const auto& c : cases) {
    puzzle::Grade g = puzzle::grade(board("x3_3", c.rows, c.posts));
    EXPECT_EQ(g.value, c.grade) << c.name;
    EXPECT_EQ(g.label, puzzle::grade_label(c.grade)) << c.name;
    EXPECT_GT(g.steps[std::size_t(c.grade)], 0) << c.name;
  }
}

TEST(Grader, RefusesLevelsWithoutExactlyOneSolution) {
  for (const char* rows : {"3 . .\n. 3 .\n. . 3\n", "2 . 2\n3 . .\n2 . .\n"}) {
    puzzle::Grade g = puzzle::grade(board("x3_3", rows));
    EXPECT_EQ(g.value, 0) << rows;
    EXPECT_EQ(g.label, "unsound") << rows;
  }
}

// A grading told where it may stop agrees with the whole one while it has not passed the
// ceiling, and it stops only when the whole grading is past the stop: the generator drops a
// level on that bound alone.
TEST(Grader, StopsOnlyOncePastTheCeilingAndTheEffort) {
  int stopped = 0;
  for (const char* name : {"Level5", "Level10", "Level16", "Level28", "Level44", "Level60", "BossLevels/BossLevel12"}) {
    auto loaded = puzzle::load_level_file(std::string(TAUT_ASSET_DIR) + "/LevelData/" + name + ".level");
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    const puzzle::CandidateTable table = puzzle::build_candidates(*loaded.level);
    const puzzle::SolveResult solution = puzzle::solve(*loaded.level, table, 2);
    const puzzle::Grade whole = puzzle::grade(table, solution);
    ASSERT_FALSE(whole.partial) << name;
    for (int ceiling = 1; ceiling <= puzzle::kMaxGrade; ++ceiling) {
      const std::pair<int, bool> counts[] = {{0, false}, {50, false}, {0, true}, {50, true}};
      for (auto [per_grade, by_cuts] : counts) {
        // What the whole grading comes to, counted as the stop counts it.
        int counted = whole.effort();
        if (by_cuts) {
          counted = 0;
          for (int g = ceiling + 1; g <= puzzle::kMaxGrade; ++g) counted += whole.cuts[std::size_t(g)] * g * g;
        }
        const int reached = counted + std::max(0, whole.value - ceiling - 1) * per_grade;
        for (int effort : {0, 1, reached / 2, reached, reached + 1}) {
          const std::string where = std::string(name) + " ceiling " + std::to_string(ceiling) + " effort " +
                                    std::to_string(effort) + " per grade " + std::to_string(per_grade) +
                                    (by_cuts ? " by cuts" : "");
          const puzzle::GradeStop stop{ceiling, effort, per_grade, by_cuts};
          const puzzle::Grade part = puzzle::grade(table, solution, stop);
          // Without the solution the grader finds the same, solving only if the sure steps stall.
          const puzzle::Grade alone = puzzle::grade(table, stop);
          EXPECT_EQ(alone.value, part.value) << where;
          EXPECT_EQ(alone.steps, part.steps) << where;
          EXPECT_EQ(alone.partial, part.partial) << where;
          if (!part.partial) {
            EXPECT_EQ(part.value, whole.value) << where;
            EXPECT_EQ(part.steps, whole.steps) << where;
            continue;
          }
          ++stopped;
          EXPECT_GT(whole.value, ceiling) << where;
          EXPECT_GE(reached, effort) << where;
          EXPECT_GT(part.value, ceiling) << where;
          EXPECT_LE(part.value, whole.value) << where;
          for (int g = 1; g <= puzzle::kMaxGrade; ++g)
            EXPECT_LE(part.steps[std::size_t(g)], whole.steps[std::size_t(g)]) << where << " step " << g;
        }
      }
    }
  }
  EXPECT_GT(stopped, 20);
}

// Every band but the answer's is taken away by some step, and only by a step that was taken.
TEST(Grader, CountsTheBandsEachStepTakesAway) {
  for (const char* name : {"Level5", "Level28", "Level60", "BossLevels/BossLevel12"}) {
    auto loaded = puzzle::load_level_file(std::string(TAUT_ASSET_DIR) + "/LevelData/" + name + ".level");
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    const puzzle::CandidateTable table = puzzle::build_candidates(*loaded.level);
    const puzzle::Grade grade = puzzle::grade(table);
    ASSERT_GT(grade.value, 0) << name;
    int cut = 0;
    for (int g = 0; g <= puzzle::kMaxGrade; ++g) {
      cut += grade.cuts[std::size_t(g)];
      if (grade.cuts[std::size_t(g)] > 0) {
        EXPECT_GT(grade.steps[std::size_t(g)], 0) << name << " step " << g;
      }
    }
    EXPECT_EQ(grade.cuts[0], 0) << name;
    EXPECT_EQ(cut, int(table.all.size() - loaded.level->clues.size())) << name;
  }
}

// The grading takes shortcuts: its steps look again only at what changed since they last looked,
// and its what-if trials are worked out as their changes to the board. The long way, every number
// every time and every trial on a whole copy of the board, is the measure. Both must agree on
// everything a grading returns, on the shipped levels and on the kind of boards the generator
// climbs through: a level and a run of small changes to it, most of them no longer unique, graded
// whole and with the stops a climb uses.
TEST(Grader, ShortcutsGradeAsTheLongWay) {
  std::vector<puzzle::Level> starts;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(TAUT_ASSET_DIR) + "/LevelData")) {
    if (entry.path().extension() != ".level") continue;
    auto loaded = puzzle::load_level_file(entry.path().string());
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    starts.push_back(*loaded.level);
  }
  for (auto [size, difficulty] : {std::pair{puzzle::GridSize::x9_12, 5}, std::pair{puzzle::GridSize::x9_12, 4},
                                  std::pair{puzzle::GridSize::x9_9, 5}, std::pair{puzzle::GridSize::x5_9, 4}}) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      auto made = puzzle::generate(size, difficulty, seed);
      ASSERT_TRUE(made.has_value());
      starts.push_back(*made);
    }
  }
  auto same = [](const puzzle::Grade& a, const puzzle::Grade& b) {
    return a.value == b.value && a.partial == b.partial && a.steps == b.steps && a.cuts == b.cuts;
  };
  puzzle::Random rng(7);
  int graded = 0, hard = 0;
  for (const puzzle::Level& start : starts) {
    puzzle::Level level = start;
    for (int move = 0; move < 12; ++move) {
      const std::string where = std::string(puzzle::grid_size_name(level.size)) + " level with " +
                                std::to_string(level.clues.size()) + " numbers, move " + std::to_string(move);
      const puzzle::CandidateTable table = puzzle::build_candidates(level);
      const puzzle::Grade whole = puzzle::grade(table);
      EXPECT_TRUE(same(whole, puzzle::grade_in_full(table))) << where;
      ++graded;
      hard += whole.value >= 4;
      for (const puzzle::GradeStop stop : {puzzle::GradeStop{3, 0, 0, false}, puzzle::GradeStop{4, 30, 100, false},
                                           puzzle::GradeStop{5, 10, 50, true}}) {
        EXPECT_TRUE(same(puzzle::grade(table, stop), puzzle::grade_in_full(table, stop))) << where << " stop " << stop.ceiling;
      }
      // A number moved to a free cell nearby, as a climb moves one inside its band.
      puzzle::Clue& clue = level.clues[std::size_t(rng.below(int(level.clues.size())))];
      const int col = std::clamp(clue.col + rng.below(3) - 1, 0, level.width() - 1);
      const int row = std::clamp(clue.row + rng.below(3) - 1, 0, level.height() - 1);
      if (level.clue_index_at(col, row) < 0) clue.col = col, clue.row = row;
      level.sort_clues();
    }
  }
  // The boards must have reached the what-ifs, or the two ways were never compared.
  EXPECT_GT(hard, graded / 10) << graded << " graded";
}

TEST(Grader, EffortWeighsHardStepsMore) {
  puzzle::Grade easy, hard;
  easy.steps[1] = 4;
  hard.steps[1] = 1;
  hard.steps[4] = 1;
  EXPECT_LT(easy.effort(), hard.effort());
}

}  // namespace

namespace {

puzzle::Level mirrored(const puzzle::Level& level, bool across, bool down) {
  puzzle::Level m = level;
  for (auto& clue : m.clues) {
    if (across) clue.col = level.width() - 1 - clue.col;
    if (down) clue.row = level.height() - 1 - clue.row;
  }
  m.sort_clues();
  return m;
}

// Nothing in the rule has a direction, so mirror images must be exactly as hard; a slip in
// how bands are laid out around their number would show up here first.
TEST(Grader, MirrorImagesGradeAlike) {
  for (const char* name : {"Level12", "Level24", "Level40", "Level55"}) {
    auto loaded = puzzle::load_level_file(std::string(TAUT_ASSET_DIR) + "/LevelData/" + name + ".level");
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    const puzzle::Grade original = puzzle::grade(*loaded.level);
    ASSERT_GT(original.value, 1) << name;
    for (auto [across, down] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
      puzzle::Grade g = puzzle::grade(mirrored(*loaded.level, across, down));
      EXPECT_EQ(g.value, original.value) << name << " across=" << across << " down=" << down;
    }
  }
}

}  // namespace
