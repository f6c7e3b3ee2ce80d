// Where a pack's level files live and what they are called, and the rule for their numbers: each
// series (Level1, Level2, ...; BossLevel1, ...) is played from 1 up to its first missing number,
// so a gap hides every level after it. The game, its set-up, `taut-levels` and the pack recipe
// all name levels through here.
#pragma once

#include <string>
#include <vector>

#include "puzzle/LevelFile.h"

namespace puzzle {

inline constexpr const char* kLevelFolder = "LevelData";  // under the asset folder
inline constexpr const char* kLevelFileExtension = ".level";

// A level's name under the asset folder, without the ending: "LevelData/Level<i>" and
// "LevelData/BossLevels/BossLevel<j>", counted from 1 and written without leading zeros.
std::string level_name(int i);
std::string boss_level_name(int j);
// Its file within the level folder: "Level<i>.level", "BossLevels/BossLevel<j>.level".
std::string level_file_in_folder(bool boss, int n);

// What a gap costs, said the same way wherever it is found: "<missing>.level is missing, so
// <first> is never played", or "... so <first> to <last> are never played". The names are
// without the ending; first and last are the levels after the gap that have files.
std::string numbering_gap(const std::string& missing, const std::string& first, const std::string& last);

// Why the game never loads a file of this name (a number with a leading zero, Level03.level,
// next to the Level3.level it does load); empty for a name it may load.
std::string unloaded_name(const std::string& path);

// The first missing number of each numbered series among paths (Level1, Level2, ... in one
// folder), in numbering_gap's words: the game plays a series only up to its first gap, so each
// gap costs every level after.
std::vector<std::string> numbering_gaps(const std::vector<std::string>& paths);

// One series of a pack as the game plays it: each file's result in order from 1, up to the first
// number with no file; and, when files follow that gap, what the gap hides (numbering_gap's words).
struct LevelSeries {
  std::vector<LoadResult> files;
  std::string gap;
};
LevelSeries read_level_series(const std::string& asset_dir, bool boss);

}  // namespace puzzle
