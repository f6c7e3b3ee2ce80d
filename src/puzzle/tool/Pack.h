// The recipe of the shipped level pack: which board, grade and seed makes each file, so the
// pack can be rebuilt exactly and its curve read in one place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/Generator.h"

namespace tool {

struct PackEntry {
  std::string path;  // under the pack folder, e.g. "Level3.level"
  puzzle::GridSize size;
  int difficulty;
  std::uint64_t seed;
  puzzle::GenerateOptions options;
  // Entries of one stage (one board, regular or boss) with the same grade may swap levels so
  // that the work a level takes grows along the stage.
  int stage = 0;
};

const std::vector<PackEntry>& pack_recipe();

}  // namespace tool
