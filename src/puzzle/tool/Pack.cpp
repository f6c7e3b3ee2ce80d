// The shipped pack's curve. Each board size opens gently, so the player meets the new board
// before the new kind of step, and climbs from there; boss levels sit a grade or a board
// above the regular level they are offered at (every fifth level from the tenth).
#include "Pack.h"

#include <algorithm>

#include "puzzle/LevelNames.h"

namespace tool {

namespace {

using puzzle::GridSize;

puzzle::GenerateOptions clues(int exactly) {
  puzzle::GenerateOptions options;
  options.min_clues = options.max_clues = exactly;
  return options;
}

constexpr int kRegularMaxEffort = 600;
// The shipped levels were made with the plain search and saves point into them by number; the
// tuned one gives other levels for the same seeds.
constexpr puzzle::Search kPackSearch = puzzle::Search::Plain;

struct Stage {
  GridSize size;
  std::vector<int> grades;
};

// Grades of the regular levels, board by board, in play order.
const std::vector<Stage>& regular_stages() {
  static const std::vector<Stage> stages = {
      {GridSize::x3_3, {1, 1, 1, 1, 2, 2}},                                  // 1-6
      {GridSize::x5_5, {1, 2, 2, 3, 2, 3, 3, 4, 3, 4}},                      // 7-16
      {GridSize::x5_9, {2, 2, 3, 3, 4, 3, 4, 4, 5, 4, 5, 5}},                // 17-28
      {GridSize::x9_9, {2, 3, 3, 4, 4, 3, 4, 5, 4, 4, 5, 4, 5, 5, 4, 5}},    // 29-44
      {GridSize::x9_12, {3, 4, 4, 5, 4, 4, 5, 5, 4, 5, 5, 4, 5, 5, 5, 5}},   // 45-60
  };
  return stages;
}

// Boss j is offered at regular level 5 * (j + 1). Bosses ask for the top grade and, on top of
// it, more work than a typical level of that grade on that board (about its upper quartile).
struct BossStage {
  GridSize size;
  int grade;
  int min_effort;
  int count;
};

const std::vector<BossStage>& boss_stages() {
  static const std::vector<BossStage> stages = {
      {GridSize::x5_9, 5, 150, 2},    // offered at 10, 15
      {GridSize::x9_9, 5, 350, 3},    // 20, 25, 30
      {GridSize::x9_12, 5, 450, 4},   // 35 .. 50
      {GridSize::x9_12, 5, 700, 3},   // 55 .. 65: harder than the pack's finale
  };
  return stages;
}

std::vector<PackEntry> build() {
  std::vector<PackEntry> entries;
  int index = 0;
  int stage_number = 0;
  for (const Stage& stage : regular_stages()) {
    ++stage_number;
    for (int g : stage.grades) {
      ++index;
      PackEntry entry{puzzle::level_file_in_folder(false, index), stage.size, g, std::uint64_t(1000 + index), {},
                      stage_number};
      // The first three levels teach the rule with one, two and three numbers.
      if (index <= 3) entry.options = clues(index);
      // Regular levels stay below the last bosses, which are offered from level 55 on.
      entry.options.max_effort = kRegularMaxEffort;
      entry.options.search = kPackSearch;
      entries.push_back(entry);
    }
  }
  index = 0;
  for (const BossStage& stage : boss_stages()) {
    ++stage_number;
    for (int i = 0; i < stage.count; ++i) {
      ++index;
      puzzle::GenerateOptions options;
      options.min_effort = stage.min_effort;
      options.search = kPackSearch;
      entries.push_back(PackEntry{puzzle::level_file_in_folder(true, index), stage.size, stage.grade,
                                  std::uint64_t(5000 + index), options, stage_number});
    }
  }
  return entries;
}

struct Board {
  GridSize size;
  int grade;
};

// Past the pack's end its curve goes on: the last two boards and the upper grades, a gentler
// level among every few hard ones. The first level past the pack is the first entry, and the
// order repeats.
constexpr Board kPastPack[] = {
    {GridSize::x9_9, 4}, {GridSize::x9_12, 4}, {GridSize::x9_12, 5}, {GridSize::x9_9, 3},  {GridSize::x9_12, 5},
    {GridSize::x9_9, 5}, {GridSize::x9_12, 4}, {GridSize::x9_12, 3}, {GridSize::x9_9, 4},  {GridSize::x9_12, 5},
};
// Levels made past the pack are kept to by their number, so they name their search rather than
// take whatever the default is at the time.
constexpr puzzle::Search kPastPackSearch = puzzle::Search::Tuned;

// Monday to Sunday.
constexpr Board kDaily[] = {
    {GridSize::x5_5, 2}, {GridSize::x5_9, 3}, {GridSize::x9_9, 3},  {GridSize::x9_9, 4},
    {GridSize::x9_12, 4}, {GridSize::x9_9, 5}, {GridSize::x9_12, 5},
};
// Daily seeds sit above every level number, so a day never repeats a level of the same board.
constexpr std::uint64_t kDailySeedBase = std::uint64_t(1) << 40;
constexpr std::uint64_t kRetryStride = std::uint64_t(1) << 48;
constexpr int kRetries = 16;

}  // namespace

const std::vector<PackEntry>& pack_recipe() {
  static const std::vector<PackEntry> entries = build();
  return entries;
}

int pack_regular_count() {
  int regular = 0;
  for (const Stage& stage : regular_stages()) regular += int(stage.grades.size());
  return regular;
}

Recipe past_pack_recipe(int level_number) {
  const auto count = long(std::size(kPastPack));
  long index = (long(level_number) - pack_regular_count() - 1) % count;
  if (index < 0) index += count;
  const Board& board = kPastPack[std::size_t(index)];
  Recipe recipe{board.size, board.grade, std::uint64_t(level_number < 0 ? 0 : level_number), {}};
  // Below the last bosses, as the pack's own regular levels are.
  recipe.options.max_effort = kRegularMaxEffort;
  recipe.options.search = kPastPackSearch;
  return recipe;
}

Recipe daily_recipe(const puzzle::Date& date) {
  const Board& board = kDaily[std::size_t(date.weekday())];
  const auto seed = kDailySeedBase + std::uint64_t(date.year) * 10000 + std::uint64_t(date.month) * 100 + std::uint64_t(date.day);
  Recipe recipe{board.size, board.grade, seed, {}};
  recipe.options.search = kPastPackSearch;
  return recipe;
}

namespace {
std::uint64_t retry_seed(const Recipe& recipe, int k) { return recipe.seed + std::uint64_t(k) * kRetryStride; }
}  // namespace

std::optional<Made> make(const Recipe& recipe, int threads) {
  puzzle::GenerateOptions options = recipe.options;
  options.threads = threads;
  for (int k = 0; k <= kRetries; ++k) {
    const std::uint64_t seed = retry_seed(recipe, k);
    if (auto level = puzzle::generate(recipe.size, recipe.difficulty, seed, options)) return Made{std::move(*level), seed};
  }
  return std::nullopt;
}

SteppedMake::SteppedMake(const Recipe& recipe)
    : recipe_(recipe), search_(recipe.size, recipe.difficulty, retry_seed(recipe, 0), recipe.options) {}

bool SteppedMake::advance(std::uint64_t trials) {
  while (!done_) {
    const std::uint64_t before = search_.trials();
    const bool over = search_.advance(trials);
    trials -= std::min(trials, search_.trials() - before);
    if (!over) break;
    if (search_.result()) {
      result_ = Made{*search_.result(), retry_seed(recipe_, retry_)};
      done_ = true;
    } else if (++retry_ > kRetries) {
      done_ = true;
    } else {
      trials_before_ += search_.trials();
      search_ = puzzle::SteppedSearch(recipe_.size, recipe_.difficulty, retry_seed(recipe_, retry_), recipe_.options);
    }
    if (trials == 0) break;
  }
  return done_;
}

}  // namespace tool
