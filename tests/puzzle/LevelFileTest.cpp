// The level reader: what it makes of a good file, and the line and reason it gives for each
// kind of bad one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "TestLevels.h"
#include "puzzle/Generator.h"
#include "puzzle/LevelFile.h"

namespace {

// The text mixes what the reader has to put up with: CR LF line ends, a blank line, leading and
// doubled spaces in a row, and a comment between two rows. The checks below show that none of it
// shifts a number's cell or a row's line.
TEST(LevelFile, ReadsAGoodFile) {
  const char* text =
      "# Taut level\r\n"
      "size x5_5\r\n"
      "difficulty 3\r\n"
      "\r\n"
      "grid\r\n"
      " 3 .  . . 2\r\n"
      ". . . . .\r\n"
      "# a comment inside the grid is fine\r\n"
      ". . 4 . .\r\n"
      ". 6 . . .\r\n"
      ". . . . 10\r\n";
  puzzle::LoadResult r = puzzle::parse_level(text, "good.level");
  ASSERT_TRUE(r.ok()) << r.message();
  const puzzle::Level& level = *r.level;
  EXPECT_EQ(level.size, puzzle::GridSize::x5_5);
  EXPECT_EQ(level.width(), 5);
  EXPECT_EQ(level.height(), 5);
  EXPECT_EQ(level.difficulty, 3);
  // Column, row and value, counted from 0 and listed in reading order. The 6 stands second in the
  // fourth row, so it is {1, 3, 6}.
  std::vector<puzzle::Clue> clues = {{0, 0, 3}, {4, 0, 2}, {2, 2, 4}, {1, 3, 6}, {4, 4, 10}};
  EXPECT_EQ(level.clues, clues);
  // Without a posts block every corner has a post. Five cells a side make corners 0 to 5, so (5,
  // 5) is the last one, and column 6 is off the board and answers false.
  EXPECT_TRUE(level.has_post(0, 0));
  EXPECT_TRUE(level.has_post(5, 5));
  EXPECT_FALSE(level.has_post(6, 0));
  EXPECT_EQ(r.row_lines, (std::vector<int>{6, 7, 9, 10, 11}));
}

TEST(LevelFile, ReadsPosts) {
  // Posts stand on corners, not cells, so a 3 x 3 board takes four lines of four characters.
  puzzle::Level level = puzzle_test::board("x3_3", ". . .\n. 9 .\n. . .\n", "+..+\n....\n....\n+..+\n");
  EXPECT_TRUE(level.has_post(0, 0));
  EXPECT_TRUE(level.has_post(3, 3));
  EXPECT_FALSE(level.has_post(1, 0));
  EXPECT_FALSE(level.has_post(2, 2));
  EXPECT_FALSE(level.has_all_posts());
}

TEST(LevelFile, RejectsBadFilesWithLineAndReason) {
  struct Case {
    const char* name;
    const char* text;
    int line;
    const char* reason;
  };
  // Columns and rows in the messages count from 1, unlike those in a Clue. One row or cell too
  // many is reported by count if it holds only dots, but a number there is named with its place,
  // since that number would be lost.
  const Case cases[] = {
      {"empty file", "", 1, "no 'size' line"},
      {"unknown keyword", "size x3_3\nboard\n", 2, "malformed line 'board'"},
      {"size without a name", "size\ngrid\n", 1, "malformed size line"},
      {"unknown size", "# x\nsize x4_4\n", 2, "unknown size 'x4_4'"},
      {"size twice", "size x3_3\nsize x5_5\n", 2, "size stated twice"},
      {"grid before size", "grid\n. . .\n", 1, "'grid' before 'size'"},
      {"no grid", "size x3_3\ndifficulty 2\n", 2, "no 'grid'"},
      {"too few rows", "size x3_3\ngrid\n. . .\n. 9 .\n\n", 4, "grid has 2 rows, x3_3 needs 3"},
      {"too few rows, grid at the end", "size x3_3\ngrid\n. . .\n", 3, "grid has 1 rows, x3_3 needs 3"},
      {"too many rows", "size x3_3\ngrid\n. . .\n. . .\n. . .\n. . .\n", 6, "grid has more than 3 rows"},
      {"number below the board", "size x3_3\ngrid\n. . .\n. . .\n. . .\n. 9 .\n", 6, "number 9 at column 2, row 4 is outside the board"},
      {"short row", "size x5_5\ngrid\n. . . . .\n. . . .\n", 4, "row 2 has 4 cells, x5_5 needs 5"},
      {"long row of dots", "size x3_3\ngrid\n. . . .\n", 3, "row 1 has 4 cells, x3_3 needs 3"},
      {"number past the right edge", "size x3_3\ngrid\n. . . 9\n", 3, "number 9 at column 4, row 1 is outside the board"},
      {"zero", "size x3_3\ngrid\n. . .\n. 0 .\n", 4, "number 0 at column 2, row 2 is below 1"},
      {"negative", "size x3_3\ngrid\n-2 . .\n", 3, "number -2 at column 1, row 1 is below 1"},
      {"not a number", "size x3_3\ngrid\n. x .\n", 3, "cell 'x' is not a number"},
      {"digits and letters", "size x3_3\ngrid\n. 3a .\n", 3, "cell '3a' is not a number"},
      {"number bigger than the board", "size x3_3\ngrid\n. 10 .\n", 3, "number 10 at column 2, row 1 is larger than the board (9 cells)"},
      {"grid twice", "size x3_3\ngrid\n9 . .\n. . .\n. . .\ngrid\n", 6, "second 'grid' block"},
      {"posts row too short", "size x3_3\ngrid\n9 . .\n. . .\n. . .\nposts\n++++\n+++\n", 8, "posts row 2 has 3 corners, x3_3 needs 4"},
      {"posts too few rows", "size x3_3\ngrid\n9 . .\n. . .\n. . .\nposts\n++++\n++++\n++++\n", 9, "posts has 3 rows, x3_3 needs 4"},
      {"posts too many rows", "size x3_3\nposts\n++++\n++++\n++++\n++++\n++++\n", 7, "posts has more than 4 rows"},
      {"posts bad character", "size x3_3\nposts\n++o+\n", 3, "posts character 'o'"},
      {"difficulty not a number", "size x3_3\ndifficulty hard\n", 2, "malformed difficulty line"},
  };
  for (const auto& c : cases) {
    puzzle::LoadResult r = puzzle::parse_level(c.text, "bad.level");
    EXPECT_FALSE(r.ok()) << c.name;
    EXPECT_FALSE(r.level.has_value()) << c.name;
    EXPECT_EQ(r.line, c.line) << c.name << ": " << r.message();
    // Only a part of the error is looked for, so a message may say more than the reason listed
    // here.
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.message();
    EXPECT_EQ(r.message(), "bad.level:" + std::to_string(c.line) + ": " + r.error) << c.name;
  }
}

// These levels are well formed, so parsing accepts them and only require_solvable, which changes
// the result in place, turns them down.
TEST(LevelFile, RequireSolvablePointsAtTheProblem) {
  struct Case {
    const char* name;
    const char* rows;
    int line;  // the grid keyword is on line 2, rows start on line 3
    const char* reason;
  };
  const Case cases[] = {
      {"a number with no room", ". . .\n. . .\n. 7 .\n", 5, "number 7 at column 2, row 3 has no room"},
      {"bands that clash", "2 . 2\n3 . .\n2 . .\n", 2, "the level has no solution"},
      {"too many cells asked for", "5 . .\n. . .\n. . 5\n", 2, "the numbers must fill the board: they add up to 10, the board has 9 cells"},
  };
  for (const auto& c : cases) {
    puzzle::LoadResult r = puzzle::parse_level(std::string("size x3_3\ngrid\n") + c.rows, "level.level");
    ASSERT_TRUE(r.ok()) << c.name;
    puzzle::require_solvable(r);
    EXPECT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.line, c.line) << c.name << ": " << r.message();
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.message();
  }
  // All three bands can lie across or all can stand upright. Being playable takes a solution, not
  // a single one.
  puzzle::LoadResult fine = puzzle::parse_level("size x3_3\ngrid\n3 . .\n. 3 .\n. . 3\n", "two.level");
  puzzle::require_solvable(fine);
  EXPECT_TRUE(fine.ok()) << "two solutions are still playable: " << fine.message();
}

TEST(LevelFile, WritesWhatItReads) {
  std::vector<puzzle::Level> levels;
  for (puzzle::GridSize size : puzzle::kAllGridSizes) {
    if (auto level = puzzle::generate(size, 2, 7)) levels.push_back(*level);
  }
  // A size whose generation failed was left out above, so without this count it would go untested
  // unnoticed.
  ASSERT_EQ(levels.size(), std::size(puzzle::kAllGridSizes));
  levels.push_back(puzzle_test::board("x3_3", ". . .\n. 9 .\n. . .\n", "+..+\n....\n....\n+..+\n"));
  // Boards the game has no size for, the largest included, with bare corners.
  levels.push_back(puzzle_test::board("2x3", "6 .\n. .\n. .\n", "+..\n...\n...\n..+\n"));
  puzzle::Level largest;
  largest.size = *puzzle::grid_size_of(30, 30);
  // Each row gets a 30 in its last column, thirty bands of 30 cells filling all 900. They are
  // added from the top down, the order in which the reader lists them.
  for (int row = 0; row < 30; ++row) largest.clues.push_back({29, row, 30});
  levels.push_back(largest);
  for (const auto& level : levels) {
    std::string text = puzzle::serialize_level(level);
    puzzle::LoadResult r = puzzle::parse_level(text, "round.level");
    ASSERT_TRUE(r.ok()) << r.message() << "\n" << text;
    EXPECT_EQ(*r.level, level) << text;
  }
}

// The game's five names, and WxH for any board up to 30 a side; a WxH of one of the game's
// sizes is that size.
TEST(LevelFile, SizeNames) {
  struct Case {
    const char* name;
    int width, height;  // 0: refused
    const char* written;
  };
  // 9x12 comes back as x9_12, but 12x9 keeps its own name, as width and height do not swap. Among
  // the refused are a leading zero, a sign, a capital X, and the x4_4 form for a board that is not
  // one of the game's.
  const Case cases[] = {
      {"x9_12", 9, 12, "x9_12"}, {"9x12", 9, 12, "x9_12"}, {"3x3", 3, 3, "x3_3"}, {"20x20", 20, 20, "20x20"},
      {"15x20", 15, 20, "15x20"}, {"30x1", 30, 1, "30x1"}, {"1x1", 1, 1, "1x1"}, {"12x9", 12, 9, "12x9"},
      {"31x5", 0, 0, ""}, {"5x31", 0, 0, ""}, {"0x4", 0, 0, ""}, {"05x5", 0, 0, ""}, {"x4_4", 0, 0, ""},
      {"4x", 0, 0, ""}, {"x", 0, 0, ""}, {"4x4x4", 0, 0, ""}, {"+4x4", 0, 0, ""}, {"4X4", 0, 0, ""}, {"", 0, 0, ""},
      {"100x1", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto size = puzzle::grid_size_from_name(c.name);
    if (c.width == 0) {
      EXPECT_FALSE(size.has_value());
      continue;
    }
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(puzzle::grid_width(*size), c.width);
    EXPECT_EQ(puzzle::grid_height(*size), c.height);
    EXPECT_EQ(puzzle::grid_size_name(*size), c.written);
    // Only the game's names begin with x; the others begin with their width.
    EXPECT_EQ(puzzle::is_game_size(*size), c.written[0] == 'x');
    EXPECT_EQ(puzzle::grid_size_of(c.width, c.height), size);
  }
  EXPECT_FALSE(puzzle::grid_size_of(31, 2).has_value());
  EXPECT_FALSE(puzzle::grid_size_of(2, 0).has_value());
  // Another board stretches as a square one of its smaller side.
  EXPECT_NEAR(puzzle::max_band_distance(*puzzle::grid_size_of(20, 12)), 12 * std::sqrt(2.0), 1e-9);
  // Compared exactly, because this size has a fixed value: 9 * sqrt(2) would be about 12.728.
  EXPECT_EQ(puzzle::max_band_distance(puzzle::GridSize::x9_12), 12.72);
}

TEST(LevelFile, LoadsFromDisk) {
  const std::string path = std::string(TAUT_BINARY_DIR) + "/loader_test.level";
  {
    // The inner block closes the stream, so the whole text is on disk before it is loaded.
    std::ofstream out(path);
    out << "size x3_3\ngrid\n. . .\n. . .\n. 0 .\n";
  }
  puzzle::LoadResult r = puzzle::load_level_file(path);
  EXPECT_EQ(r.message(), path + ":5: number 0 at column 2, row 3 is below 1");
  // With the file gone, the same path now serves as the missing one.
  std::remove(path.c_str());
  puzzle::LoadResult missing = puzzle::load_level_file(path);
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.file, path);
}

}  // namespace

TEST(LevelFile, ReadsOnlySmallRegularFiles) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(TAUT_BINARY_DIR) / "level_kinds_test";
  // A run that stopped early may have left the folder behind, and making the link or the pipe
  // again would then fail.
  fs::remove_all(dir);
  fs::create_directories(dir / "Level2.level");
  // The size line is 10 bytes with its line end, so the file has 10 + 65536 = 65546 bytes.
  std::ofstream(dir / "big.level") << "size x3_3\n" << std::string(puzzle::kMaxLevelFileBytes, '\n');
  // This device never reaches an end, so the loader has to judge what the link leads to before
  // reading it all.
  fs::create_symlink("/dev/zero", dir / "zero.level");
  // Opening a pipe for reading normally waits for a writer, and none comes here. A loader that did
  // so would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((dir / "fifo.level").c_str(), 0644), 0);
  struct Case {
    const char* name;
    std::string error;
  };
  const Case cases[] = {
      {"Level2.level", "is a folder, not a level file"},
      {"big.level", "is 65546 bytes long; a level file is at most 65536"},
      {"zero.level", "is not a regular file, so not a level file"},
      {"fifo.level", "is not a regular file, so not a level file"},
      {"none.level", "cannot open the file"},
  };
  for (const Case& c : cases) {
    puzzle::LoadResult r = puzzle::load_level_file((dir / c.name).string());
    EXPECT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.message(), (dir / c.name).string() + ":0: " + c.error);
  }
  fs::remove_all(dir);
}
