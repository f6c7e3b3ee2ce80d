// The names the game and its scene setup agree on: the two scenes and the level templates. A level
// template is named by its file's path under the asset folder, without the ".level" ending.
#pragma once

#include <string>

namespace taut {

inline constexpr const char* kStartScene = "Start";
inline constexpr const char* kGameScene = "Game";

inline constexpr const char* kLevelFolder = "LevelData";
inline constexpr const char* kLevelFileExtension = ".level";

// "LevelData/Level<i>": regular level i, counted from 1.
inline std::string level_template(int i) { return std::string(kLevelFolder) + "/Level" + std::to_string(i); }
// "LevelData/BossLevels/BossLevel<j>": boss level j, counted from 1.
inline std::string boss_level_template(int j) {
  return std::string(kLevelFolder) + "/BossLevels/BossLevel" + std::to_string(j);
}

// "Generated/Level<n>": regular level n past the pack's end, made from its number when needed.
inline std::string generated_level_template(int n) { return "Generated/Level" + std::to_string(n); }

}  // namespace taut
