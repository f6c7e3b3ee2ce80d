// Reading and writing level files (the format is described in assets/LevelData/README.md).
// A bad file never throws: the result names the file, the line and what is wrong with it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/Level.h"

namespace puzzle {

struct LoadResult {
  std::optional<Level> level;
  std::string error;  // empty on success
  int line = 0;       // 1-based line the error is on
  std::string file;
  // Where each grid row came from, so that checks made after parsing can still point at a line.
  std::vector<int> row_lines;
  int grid_line = 0;
  int size_line = 0;

  bool ok() const { return error.empty() && level.has_value(); }
  // "<file>:<line>: <reason>", or an empty string on success.
  std::string message() const;
};

// The largest board's file (30 x 30) is a few kilobytes; a much larger file is not a level.
inline constexpr std::size_t kMaxLevelFileBytes = 64 * 1024;

LoadResult parse_level(std::string_view text, std::string_view file_name);
// Reads only a regular file of at most kMaxLevelFileBytes; anything else is refused unread.
LoadResult load_level_file(const std::string& path);

// How every message about a level names a cell (0-based in, 1-based out).
std::string cell_name(int col, int row);
// Why a level whose numbers do not add up to its cell count is refused, whichever way it is off.
std::string clue_sum_problem(const Level& level);

// The check the game and the tool make after parsing: a level nobody can finish is rejected,
// pointing at the number that has no room at all when there is one, else at the grid.
// Does nothing to a result that already failed.
void require_solvable(LoadResult& result);

// Both steps in one: what the game uses to read a level it is about to show.
LoadResult load_playable_level(const std::string& path);

// The text of a level in the file format; parse_level(serialize_level(l), ...) gives l back.
std::string serialize_level(const Level& level);

}  // namespace puzzle
