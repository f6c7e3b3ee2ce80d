// Level names and the gap rule's wording.
#include "puzzle/LevelNames.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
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

// "Level" and "12" of ".../Level12.level"; nothing for a name without a number at its end.
std::optional<std::pair<std::string, std::string>> numbered_stem(const std::string& path) {
  std::string stem = fs::path(path).stem().string();
  std::size_t digits = stem.find_last_not_of("0123456789") + 1;
  if (digits == 0 || digits == stem.size()) return std::nullopt;
  return std::pair{stem.substr(0, digits), stem.substr(digits)};
}
}  // namespace

std::string unloaded_name(const std::string& path) {
  auto numbered = numbered_stem(path);
  if (!numbered || numbered->second.size() < 2 || numbered->second[0] != '0') return {};
  const std::string& digits = numbered->second;
  std::string number = digits.substr(std::min(digits.find_first_not_of('0'), digits.size() - 1));
  return "the game never loads this file: it writes its numbers without leading zeros, so it looks for " +
         numbered->first + number + kLevelFileExtension;
}

std::vector<std::string> numbering_gaps(const std::vector<std::string>& paths) {
  // Per folder and name ("Level", "BossLevel"), the numbers present.
  std::map<std::pair<std::string, std::string>, std::set<long>> series;
  for (const std::string& p : paths) {
    // Level03 does not stand in for Level3: the game never loads it.
    auto numbered = numbered_stem(p);
    if (!numbered || numbered->second.size() > 6 || !unloaded_name(p).empty()) continue;
    series[{fs::path(p).parent_path().string(), numbered->first}].insert(std::stol(numbered->second));
  }
  std::vector<std::string> gaps;
  for (const auto& [key, numbers] : series) {
    // Named, not bound: an older clang cannot capture a structured binding in a lambda.
    const std::string& dir = key.first;
    const std::string& name = key.second;
    auto at = [&](long n) { return (fs::path(dir) / (name + std::to_string(n))).string(); };
    long expect = 1;
    for (long n : numbers) {
      if (n > expect) {
        gaps.push_back(numbering_gap(at(expect), at(n), at(*numbers.rbegin())));
        break;
      }
      expect = n + 1;
    }
  }
  return gaps;
}

LevelSeries read_level_series(const std::string& asset_dir, bool boss) {
  LevelSeries series;
  const fs::path dir(asset_dir);
  for (int n = 1;; ++n) {
    const fs::path file = dir / (name_of(boss, n) + kLevelFileExtension);
    std::error_code ec;
    if (!fs::exists(file, ec)) break;
    LoadResult loaded = load_playable_level(file.string());
    // The model reads boards of any size; the game has boards for its own sizes only.
    if (loaded.ok() && !is_game_size(loaded.level->size)) {
      loaded.error = "the game has no board of size " + std::string(grid_size_name(loaded.level->size));
      loaded.line = loaded.size_line;
      loaded.level.reset();
    }
    series.files.push_back(std::move(loaded));
  }
  // What the first missing number hides, by the same rule `taut-levels check` applies: the
  // series' own files, named as under the asset folder so the words name what the game looks for.
  const fs::path first(name_of(boss, 1));
  const std::string stem = numbered_stem(first.string())->first;
  std::vector<std::string> present;
  std::error_code ec;
  for (fs::directory_iterator it(dir / first.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    auto numbered = numbered_stem(p.string());
    if (p.extension() == kLevelFileExtension && numbered && numbered->first == stem)
      present.push_back((first.parent_path() / p.filename()).string());
  }
  if (std::vector<std::string> gaps = numbering_gaps(present); !gaps.empty()) series.gap = gaps.front();
  return series;
}

}  // namespace puzzle
