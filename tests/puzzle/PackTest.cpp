// The shipped level pack passes the same check as `taut-levels check`, and the check itself
// fails the levels it should.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "puzzle/Check.h"
#include "puzzle/LevelFile.h"

namespace {

// Loads, checks and grades the shipped levels, then feeds the checker small bad levels written to
// a scratch file. The pack is reached in two ways: by listing its folder, which covers whatever
// files are there, and by building the numbered names, which shows up gaps. Loading yields either
// a level or a message, so the tests confirm a load before they read the level.
const std::string kPack = std::string(TAUT_ASSET_DIR) + "/LevelData";

TEST(Pack, EveryLevelLoadsAndIsUnique) {
  std::vector<std::string> files = puzzle::find_level_files(kPack);
  // 72 is the 60 regular and 12 boss levels that the next test loads by number. Without this
  // floor, an empty listing would pass the loop below.
  ASSERT_GE(files.size(), 72u);
  for (const auto& path : files) {
    puzzle::CheckResult r = puzzle::check_level_file(path);
    EXPECT_TRUE(r.ok) << r.reason;
    EXPECT_GE(r.grade.value, 1) << path;
  }
}

TEST(Pack, HasTheLevelsTheGameAsksFor) {
  // The game loads LevelData/Level1.. and BossLevels/BossLevel1.. by number, with no gaps.
  for (int i = 1; i <= 60; ++i) {
    auto r = puzzle::load_level_file(kPack + "/Level" + std::to_string(i) + ".level");
    EXPECT_TRUE(r.ok()) << r.message();
  }
  for (int j = 1; j <= 12; ++j) {
    auto r = puzzle::load_level_file(kPack + "/BossLevels/BossLevel" + std::to_string(j) + ".level");
    EXPECT_TRUE(r.ok()) << r.message();
  }
}

TEST(Pack, OpensGentlyAndNoLevelRepeats) {
  auto first = puzzle::load_level_file(kPack + "/Level1.level");
  ASSERT_TRUE(first.ok()) << first.message();
  EXPECT_EQ(first.level->size, puzzle::GridSize::x3_3);
  EXPECT_LE(first.level->clues.size(), 2u);
  EXPECT_EQ(puzzle::grade(*first.level).value, 1);

  std::set<std::string> seen;
  for (const auto& path : puzzle::find_level_files(kPack)) {
    auto r = puzzle::load_level_file(path);
    ASSERT_TRUE(r.ok()) << r.message();
    // Zeroed so that two levels differing only in their stored difficulty still count as a repeat.
    r.level->difficulty = 0;
    EXPECT_TRUE(seen.insert(puzzle::serialize_level(*r.level)).second) << path << " repeats an earlier level";
  }
}

// Boss 1 is compared with level 10 and boss 11 with level 60. Boss 12 would need level 65, past
// the 60 regular levels, so the loop ends at 11.
TEST(Pack, BossLevelsAreHarderThanWhereTheyAreOffered) {
  // Boss j is offered at regular level 5 (j + 1).
  for (int j = 1; j <= 11; ++j) {
    auto boss = puzzle::load_level_file(kPack + "/BossLevels/BossLevel" + std::to_string(j) + ".level");
    auto regular = puzzle::load_level_file(kPack + "/Level" + std::to_string(5 * (j + 1)) + ".level");
    ASSERT_TRUE(boss.ok() && regular.ok());
    puzzle::Grade b = puzzle::grade(*boss.level), r = puzzle::grade(*regular.level);
    bool bigger = boss.level->cell_count() > regular.level->cell_count();
    // A larger board settles it at once. Otherwise the higher grade wins, and effort only breaks a
    // tie between equal grades.
    EXPECT_TRUE(bigger || b.value > r.value || (b.value == r.value && b.effort() > r.effort()))
        << "boss " << j << " is no harder than level " << 5 * (j + 1);
  }
}

TEST(Pack, CheckFailsWhatThePackMustNotShip) {
  struct Case {
    const char* name;
    const char* text;
    const char* reason;
  };
  // The third and fourth boards add up to exactly 45, the cells of a 5 by 9 board (21 + 14 + 10
  // and 5 times 9), so the sum rule cannot be what fails them. In the fourth, a 1x9 band's
  // diagonal is the square root of 82, about 9.06.
  const Case cases[] = {
      {"two solutions", "size x3_3\ngrid\n3 . .\n. 3 .\n. . 3\n", "more than one solution"},
      {"bare cells", "size x3_3\ngrid\n. . .\n. 2 .\n. . .\n", "the numbers must fill the board: they add up to 2, the board has 9 cells"},
      {"unreadable number", "size x5_9\ngrid\n21 . . 14 .\n. . . . .\n. . . . .\n. . . . .\n. . . . .\n. . . . .\n. . . . .\n"
                            "10 . . . .\n. . . . .\n", "number 21 at column 1, row 1 is above 20"},
      {"band beyond the stretch", "size x5_9\ngrid\n9 9 9 9 9\n. . . . .\n. . . . .\n. . . . .\n. . . . .\n. . . . .\n"
                                  ". . . . .\n. . . . .\n. . . . .\n", "(1x9) stretches 9.06, beyond the board's 7.10"},
      {"does not load", "size x3_3\ngrid\n. . .\n", "grid has 1 rows"},
  };
  const std::string path = std::string(TAUT_BINARY_DIR) + "/check_test.level";
  for (const auto& c : cases) {
    {
      // The inner scope closes the stream, so the text is written out before the checker opens the
      // file. Opening it for the next case truncates the old text.
      std::ofstream out(path);
      out << c.text;
    }
    puzzle::CheckResult r = puzzle::check_level_file(path);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.name << ": " << r.reason;
    // Searching backwards from position 0 can match only at the very start, so the reason must
    // begin with the path and a colon.
    EXPECT_EQ(r.reason.rfind(path + ":", 0), 0u) << c.name << ": " << r.reason;
  }
  std::remove(path.c_str());
}

}  // namespace
