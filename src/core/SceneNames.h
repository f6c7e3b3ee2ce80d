// The names the game and its scene setup agree on: the two scenes and the level templates. A level
// template is named by its file's path under the asset folder, without the ".level" ending, as the
// puzzle model names level files (puzzle/LevelNames.h).
#pragma once

#include <string>

#include "puzzle/LevelNames.h"

namespace taut {

inline constexpr const char* kStartScene = "Start";
inline constexpr const char* kGameScene = "Game";

using puzzle::kLevelFileExtension;
using puzzle::kLevelFolder;

// Regular level i and boss level j, each counted from 1.
inline std::string level_template(int i) { return puzzle::level_name(i); }
inline std::string boss_level_template(int j) { return puzzle::boss_level_name(j); }

// "Generated/Level<n>": regular level n past the pack's end, made from its number when needed.
inline std::string generated_level_template(int n) { return "Generated/Level" + std::to_string(n); }
// "Daily/<YYYY-MM-DD>": the puzzle of that day.
inline std::string daily_template(const std::string& date) { return "Daily/" + date; }
// "Board/<code>": a board given by its code.
inline std::string board_template(const std::string& code) { return "Board/" + code; }

}  // namespace taut
