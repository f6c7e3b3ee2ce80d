// The recipe of the shipped level pack: which board, grade and seed makes each file, so the
// pack can be rebuilt exactly and its curve read in one place. Beside it, the recipes of the
// levels made when they are needed: those past the end of the pack, and the daily puzzle.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/Date.h"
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

// How one level made on demand is made.
struct Recipe {
  puzzle::GridSize size;
  int difficulty;
  std::uint64_t seed;
  puzzle::GenerateOptions options;
};

// Level n past the end of the pack (n > 60 for the shipped one): the pack's last boards and
// grades in a repeating order, seeded by n, so every player meets the same level n.
Recipe past_pack_recipe(int level_number);
// The pack's regular levels, 60 for the shipped one: the last level that is a file.
int pack_regular_count();
// The puzzle of a day: easy early in the week, hard at the weekend, seeded by the date.
Recipe daily_recipe(const puzzle::Date& date);

struct Made {
  puzzle::Level level;
  std::uint64_t seed;  // the recipe's, unless no level was found for it
};
// The level of a recipe. Should its seed find none, the seeds further on by a fixed stride are
// tried in turn (far from every recipe's own seed), so the level is still the same everywhere.
// Empty only when none of them gives one. threads as in GenerateOptions.
std::optional<Made> make(const Recipe& recipe, int threads = 1);

// make() left between two trials and taken up again (see puzzle::SteppedSearch): the same level
// from the same seed, however the work is cut up.
class SteppedMake {
 public:
  explicit SteppedMake(const Recipe& recipe);
  // Judges up to `trials` more trials, over as many seeds as it takes; true once done.
  bool advance(std::uint64_t trials);
  bool done() const { return done_; }
  // Trials judged so far, over every seed tried.
  std::uint64_t trials() const { return trials_before_ + search_.trials(); }
  // Once done: as make() returns.
  const std::optional<Made>& result() const { return result_; }

 private:
  Recipe recipe_;
  int retry_ = 0;
  puzzle::SteppedSearch search_;
  std::uint64_t trials_before_ = 0;
  std::optional<Made> result_;
  bool done_ = false;
};

}  // namespace tool
