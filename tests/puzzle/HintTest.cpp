// Hints on live boards: the band they name belongs to the answer, a wrong band is pointed out
// first, the line that explains a hint matches the step that found it, and following hints alone
// solves every shipped level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestLevels.h"
#include "puzzle/Check.h"
#include "puzzle/Grader.h"
#include "puzzle/LevelFile.h"
#include "puzzle/Solver.h"

using puzzle_test::board;

namespace {

bool in_answer(const puzzle::Level& level, const puzzle::Rect& band) {
  auto answer = puzzle::solve(level, 1).first;
  return std::find(answer.begin(), answer.end(), band) != answer.end();
}

TEST(Hint, ExplainsItselfByTheStepThatFoundIt) {
  struct Case {
    const char* name;
    const char* rows;
    std::vector<puzzle::Rect> drawn;
    int step;
    const char* reason;
  };
  const Case cases[] = {
      {"the whole board", ". . .\n. 9 .\n. . .\n", {}, 1, "This 9 fits in one place only"},
      // Standing up, either number would hold the other: each has one band from the start.
      {"a single fit beside a drawn band", "3 . .\n. . .\n6 . .\n", {{0, 1, 3, 2}}, 1, "This 3 fits in one place only"},
      // Nothing has one band at first, and the 1s take nothing away; only the 3's upright band
      // reaches the bottom middle cell.
      {"a lonely cell", "2 . 2\n. 3 .\n1 . 1\n", {{0, 2, 1, 1}, {2, 2, 1, 1}}, 2, "Only the 3 can reach this cell"},
  };
  for (const auto& c : cases) {
    puzzle::Level level = board("x3_3", c.rows);
    puzzle::Hint h = puzzle::next_hint(level, c.drawn);
    ASSERT_EQ(h.kind, puzzle::Hint::Kind::Band) << c.name;
    EXPECT_EQ(h.step, c.step) << c.name;
    EXPECT_EQ(h.reason, c.reason) << c.name;
    EXPECT_TRUE(in_answer(level, h.band)) << c.name;
    EXPECT_EQ(h.band.area(), level.clues[std::size_t(h.clue)].value) << c.name;
    EXPECT_TRUE(h.band.contains(level.clues[std::size_t(h.clue)].col, level.clues[std::size_t(h.clue)].row)) << c.name;
  }
}

TEST(Hint, AWrongBandIsPointedOutBeforeAnythingElse) {
  puzzle::Level level = board("x3_3", "3 . .\n. . .\n6 . .\n");
  // A band down the left column is no part of the answer (the 3 lies along the top row).
  const puzzle::Rect wrong{0, 0, 1, 3};
  const puzzle::Rect right{0, 0, 3, 1};
  for (const auto& drawn : {std::vector<puzzle::Rect>{wrong}, std::vector<puzzle::Rect>{right, wrong}}) {
    puzzle::Hint h = puzzle::next_hint(level, drawn);
    ASSERT_EQ(h.kind, puzzle::Hint::Kind::WrongBand);
    EXPECT_EQ(h.band, wrong);
    EXPECT_EQ(h.reason, "This band cannot be part of the answer");
  }
  // With only right bands drawn the hint moves on, and with all of them there is nothing to say.
  EXPECT_EQ(puzzle::next_hint(level, {right}).kind, puzzle::Hint::Kind::Band);
  EXPECT_EQ(puzzle::next_hint(level, {right, {0, 1, 3, 2}}).kind, puzzle::Hint::Kind::None);
}

TEST(Hint, FollowingHintsAloneSolvesEveryShippedLevel) {
  std::vector<std::string> files = puzzle::find_level_files(std::string(TAUT_ASSET_DIR) + "/LevelData");
  ASSERT_GT(files.size(), 10u);
  for (const std::string& file : files) {
    puzzle::LoadResult loaded = puzzle::load_playable_level(file);
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    const puzzle::Level& level = *loaded.level;
    std::vector<puzzle::Rect> drawn;
    // Half-way through, a band the player got wrong: the hint deals with it first.
    bool tripped = false;
    for (std::size_t n = 0; n <= level.clues.size() + 3; ++n) {
      puzzle::Hint h = puzzle::next_hint(level, drawn);
      if (h.kind == puzzle::Hint::Kind::None) break;
      if (h.kind == puzzle::Hint::Kind::WrongBand) {
        ASSERT_EQ(h.band, drawn.back()) << file;
        drawn.pop_back();
        continue;
      }
      ASSERT_TRUE(in_answer(level, h.band)) << file << " hint " << n;
      ASSERT_EQ(std::count(drawn.begin(), drawn.end(), h.band), 0) << file << ": a band already drawn";
      drawn.push_back(h.band);
      if (!tripped && drawn.size() * 2 >= level.clues.size()) {
        puzzle::Rect wrong = h.band;
        wrong.w += 1;  // one column too wide: never in the answer, which gives each number its area
        drawn.push_back(wrong);
        tripped = true;
      }
    }
    EXPECT_EQ(drawn.size(), level.clues.size()) << file;
    EXPECT_EQ(puzzle::next_hint(level, drawn).kind, puzzle::Hint::Kind::None) << file;
  }
}

}  // namespace
