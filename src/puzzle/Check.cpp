// The checks a shipped level must pass on top of loading: uniqueness, a full board, readable
// numbers and bands short enough to stretch comfortably.
#include "puzzle/Check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>

#include "puzzle/LevelFile.h"
#include "puzzle/LevelNames.h"
#include "puzzle/Solver.h"

namespace puzzle {

namespace {

std::string two_decimals(double x) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", x);
  return buffer;
}

// Natural order: runs of digits compare by value, so Level9 comes before Level10.
bool natural_less(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
      std::size_t i2 = i, j2 = j;
      while (i2 < a.size() && std::isdigit(static_cast<unsigned char>(a[i2]))) ++i2;
      while (j2 < b.size() && std::isdigit(static_cast<unsigned char>(b[j2]))) ++j2;
      std::string x = a.substr(i, i2 - i), y = b.substr(j, j2 - j);
      // Without leading zeros the longer run is the larger number, and runs of equal length
      // compare as text, so no run is too long to compare. A run of zeros has no other digit to
      // find; min then erases all of it, and the empty run sorts before any other.
      x.erase(0, std::min(x.find_first_not_of('0'), x.size()));
      y.erase(0, std::min(y.find_first_not_of('0'), y.size()));
      if (x.size() != y.size()) return x.size() < y.size();
      if (x != y) return x < y;
      // Equal values go on to what follows, so Level07 and Level7 rank as equal.
      i = i2, j = j2;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i, ++j;
    }
  }
  // One name has run out: the one with less left comes first, as "Level" does before "Level2".
  return a.size() - i < b.size() - j;
}

// "Level" and "03" of Level03.level; nullopt for a name that does not end in a number.

}  // namespace


std::vector<std::string> pack_problems(const Level& level) {
  std::vector<std::string> problems;
  if (level.clue_sum() != level.cell_count()) {
    problems.push_back(clue_sum_problem(level));
  }
  for (const Clue& clue : level.clues) {
    if (clue.value > kMaxReadableNumber) {
      problems.push_back("number " + std::to_string(clue.value) + " at " + cell_name(clue.col, clue.row) +
                         " is above " + std::to_string(kMaxReadableNumber));
    }
  }
  SolveResult solution = solve(level, 2);
  if (solution.count == 0) problems.push_back("the level has no solution");
  if (solution.count > 1) problems.push_back("the level has more than one solution");
  for (std::size_t k = 0; k < solution.first.size(); ++k) {
    const Rect& r = solution.first[k];
    if (r.diagonal() > max_band_distance(level.size)) {
      problems.push_back("the band of " + std::to_string(level.clues[k].value) + " at " +
                         cell_name(level.clues[k].col, level.clues[k].row) + " (" + std::to_string(r.w) + "x" +
                         std::to_string(r.h) + ") stretches " + two_decimals(r.diagonal()) + ", beyond the board's " +
                         two_decimals(max_band_distance(level.size)));
    }
  }
  return problems;
}

CheckResult check_level_file(const std::string& path) {
  CheckResult result;
  if (std::string why = unloaded_name(path); !why.empty()) {
    result.reason = path + ":0: " + why;
    return result;
  }
  LoadResult loaded = load_level_file(path);
  require_solvable(loaded);
  if (!loaded.ok()) {
    result.reason = loaded.message();
    return result;
  }
  std::vector<std::string> problems = pack_problems(*loaded.level);
  if (!problems.empty()) {
    result.reason = loaded.file + ":" + std::to_string(loaded.grid_line) + ": " + problems.front();
    for (std::size_t i = 1; i < problems.size(); ++i) result.reason += "; " + problems[i];
    return result;
  }
  result.grade = grade(*loaded.level);
  result.ok = true;
  return result;
}

std::vector<std::string> find_level_files(const std::string& dir) {
  std::vector<std::string> paths;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // Anything named like a level is listed, so a folder or a pipe by that name is reported, not
    // passed over.
    if (it->path().extension() == kLevelFileExtension) paths.push_back(it->path().string());
  }
  std::sort(paths.begin(), paths.end(), natural_less);
  return paths;
}

}  // namespace puzzle
