// The statistics panel's figures, worked out from the saved record alone: the levels and dailies
// solved, the streak, the hints taken, and the best and median time on each of the game's board
// sizes over every board solved (the pack's levels, the boss levels, the levels past the pack and
// the dailies, the year-old ones from their summary). The panel only writes them out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Progress.h"
#include "puzzle/Date.h"
#include "puzzle/Level.h"

namespace taut {

// The board size of each level file, index 0 for level 1 (none for a file that was refused), as
// the game registered them: what a level number past the pack wraps to is read here too.
struct LevelSizes {
  std::vector<std::optional<puzzle::GridSize>> regular, boss;
};

struct BoardFigures {
  puzzle::GridSize size = puzzle::GridSize::x3_3;
  int solved = 0;  // boards with a time; the two times are 0 when there is none
  int bestMs = 0;
  int medianMs = 0;  // of an even count, halfway between the middle two
  bool operator==(const BoardFigures&) const = default;
};

struct Statistics {
  int levelsSolved = 0;
  int bossLevelsSolved = 0;
  int dailiesSolved = 0;
  int streak = 0;
  int hintsUsed = 0;
  std::vector<BoardFigures> boards;  // one for each of the game's sizes, smallest first
  bool operator==(const Statistics&) const = default;
};

Statistics ComputeStatistics(const Progress& progress, const puzzle::Date& today, const LevelSizes& sizes);

// The panel's lines in the language in use: the five totals, then a line per board size.
std::vector<std::string> StatisticsLines(const Statistics& statistics);

}  // namespace taut
