// Level names and the gap rule's wording.
#include "puzzle/LevelNames.h"

#include <filesystem>
#include <utility>

namespace puzzle {

namespace {
constexpr const char* kBossFolder = "BossLevels/";
}  // namespace

std::string level_file_in_folder(bool boss, int n) {
  return (boss ? std::string(kBossFolder) + "BossLevel" : std::string("Level")) + std::to_string(n) + kLevelFileExtension;
}

std::string level_name(int i) { return std::string(kLevelFolder) + "/Level" + std::to_string(i); }

std::string boss_level_name(int j) { return std::string(kLevelFolder) + "/" + kBossFolder + "BossLevel" + std::to_string(j); }

std::string numbering_gap(const std::string& missing, const std::string& first, const std::string& last) {
  return missing + kLevelFileExtension + " is missing, so " + (first == last ? first + " is" : first + " to " + last + " are") +
         " never played";
}

namespace {
namespace fs = std::filesystem;

std::string name_of(bool boss, int n) { return boss ? boss_level_name(n) : level_name(n); }

// The first and the last n past first_missing with a file: the levels a gap at first_missing hides.
std::pair<int, int> files_after_gap(const fs::path& asset_dir, bool boss, int first_missing) {
  // A series is short (tens of levels); looking a little past the gap finds any run after it.
  int first = 0, last = 0;
  std::error_code ec;
  for (int n = first_missing + 1; n <= first_missing + 1000; ++n) {
    if (!fs::exists(asset_dir / (name_of(boss, n) + kLevelFileExtension), ec)) continue;
    if (first == 0) first = n;
    last = n;
  }
  return {first, last};
}
}  // namespace

LevelSeries read_level_series(const std::string& asset_dir, bool boss) {
  LevelSeries series;
  const fs::path dir(asset_dir);
  for (int n = 1;; ++n) {
    const std::string name = name_of(boss, n);
    const fs::path file = dir / (name + kLevelFileExtension);
    std::error_code ec;
    if (!fs::exists(file, ec)) {
      if (auto [first, last] = files_after_gap(dir, boss, n); first > 0)
        series.gap = numbering_gap(name, name_of(boss, first), name_of(boss, last));
      return series;
    }
    series.files.push_back(load_playable_level(file.string()));
  }
}

}  // namespace puzzle
