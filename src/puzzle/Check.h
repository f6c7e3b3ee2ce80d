// The pack's quality bar for one level file, shared by `taut-levels check` and the pack test:
// it loads, has exactly one solution, fills the board, and is comfortable to play.
#pragma once

#include <string>
#include <vector>

#include "puzzle/Grader.h"
#include "puzzle/Level.h"
#include "puzzle/LevelNames.h"

namespace puzzle {

struct CheckResult {
  bool ok = false;
  std::string reason;  // "<file>:<line>: <reason>" when not ok
  Grade grade;         // set when ok
};

// Everything wrong with a level that the loader accepts, as reasons (empty when it is fine).
std::vector<std::string> pack_problems(const Level& level);

CheckResult check_level_file(const std::string& path);

// Every *.level file under dir, in natural order (Level2 before Level10).
std::vector<std::string> find_level_files(const std::string& dir);

}  // namespace puzzle
