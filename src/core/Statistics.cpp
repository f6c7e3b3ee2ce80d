#include "core/Statistics.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/Language.h"
#include "core/SceneManagement.h"
#include "presentation/LevelTimer.h"
#include "puzzle/tool/Pack.h"

namespace taut {

namespace {

// Times with how often each came up: a summary's span counts as many times at its middle.
using Times = std::vector<std::pair<int, int>>;  // milliseconds, count

std::optional<puzzle::GridSize> size_at(const std::vector<std::optional<puzzle::GridSize>>& sizes, int index) {
  if (index < 1 || static_cast<std::size_t>(index) > sizes.size()) return std::nullopt;
  return sizes[static_cast<std::size_t>(index - 1)];
}

// The k-th time (from 0) of the sorted times.
int kth(const Times& times, std::int64_t k) {
  for (const auto& [ms, count] : times) {
    if (k < count) return ms;
    k -= count;
  }
  return times.empty() ? 0 : times.back().first;
}

BoardFigures figures(puzzle::GridSize size, Times times) {
  BoardFigures f;
  f.size = size;
  std::sort(times.begin(), times.end());
  std::int64_t n = 0;
  for (const auto& t : times) n += t.second;
  if (n == 0) return f;
  f.solved = int(std::min<std::int64_t>(n, INT32_MAX));
  f.bestMs = times.front().first;
  const std::int64_t low = kth(times, (n - 1) / 2), high = kth(times, n / 2);
  f.medianMs = int((low + high) / 2);
  return f;
}

// Totals of saved counts; a hand-edited file may hold any number, so they stop at the int limit.
// (Sums go through 64 bits: the page's long is 32.)
int total(std::int64_t a, std::int64_t b) { return int(std::min<std::int64_t>(a + b, INT32_MAX)); }

}  // namespace

Statistics ComputeStatistics(const Progress& progress, const puzzle::Date& today, const LevelSizes& sizes) {
  Statistics s;
  s.levelsSolved = std::max(0, progress.LevelNumber() - 1);
  s.bossLevelsSolved = std::max(0, progress.BossLevelNumber() - 1);
  s.dailiesSolved = total(std::int64_t(progress.dailies.size()), std::max(0, progress.dailiesBefore));
  s.streak = DailyStreak(progress.dailies, today);
  s.hintsUsed = total(std::max(0, progress.levelHints), std::max(0, progress.dailyHintsBefore));

  std::map<puzzle::GridSize, Times> by_size;
  // A level's best time is on the board its number plays: a file of the pack (wrapped past its
  // end when the player asked for the pack again), else the level made from that number.
  const int max_level = std::max<int>(1, int(sizes.regular.size()));
  for (const auto& [n, ms] : progress.bestTimes) {
    const std::optional<puzzle::GridSize> size =
        SceneManagement::IsMadeLevel(progress, n, max_level)
            ? std::optional<puzzle::GridSize>(tool::past_pack_recipe(n).size)
            : size_at(sizes.regular, SceneManagement::RegularIndexFor(n, max_level));
    if (size) by_size[*size].push_back({ms, 1});
  }
  const int boss_count = std::max<int>(1, int(sizes.boss.size()));
  for (const auto& [j, ms] : progress.bossBestTimes)
    if (auto size = size_at(sizes.boss, SceneManagement::BossIndexFor(j, boss_count))) by_size[*size].push_back({ms, 1});
  for (const auto& [day, result] : progress.dailies) {
    s.hintsUsed = total(s.hintsUsed, result.hints);
    by_size[tool::daily_recipe(puzzle::Date::from_day_number(day)).size].push_back({result.seconds * 1000, 1});
  }
  for (const auto& [size, summary] : progress.dailiesBeforeBySize) {
    Times& times = by_size[size];
    for (const auto& [start, count] : summary.spans) {
      // The best is known exactly; the span it fell in holds the rest at their middle.
      int left = count;
      if (start == DailySpanStart(summary.bestSeconds) && left > 0) {
        times.push_back({summary.bestSeconds * 1000, 1});
        --left;
      }
      if (left > 0) times.push_back({(start + DailySpanEnd(start) - 1) * 500, left});
    }
  }
  for (puzzle::GridSize size : puzzle::kAllGridSizes) s.boards.push_back(figures(size, by_size[size]));
  return s;
}

std::vector<std::string> StatisticsLines(const Statistics& s) {
  auto number = [](const char* english, int n) { return TrFormat(english, {std::to_string(n)}); };
  std::vector<std::string> lines;
  lines.push_back(number("Levels solved: %d", s.levelsSolved));
  lines.push_back(number("Boss levels solved: %d", s.bossLevelsSolved));
  lines.push_back(number("Dailies solved: %d", s.dailiesSolved));
  lines.push_back(s.streak == 1 ? std::string(Tr("Daily streak: 1 day")) : number("Daily streak: %d days", s.streak));
  lines.push_back(number("Hints used: %d", s.hintsUsed));
  for (const BoardFigures& b : s.boards) {
    const std::vector<std::string> args = {std::to_string(puzzle::grid_width(b.size)), std::to_string(puzzle::grid_height(b.size)),
                                           LevelTimer::Format(b.bestMs / 1000.0), LevelTimer::Format(b.medianMs / 1000.0),
                                           std::to_string(b.solved)};
    if (b.solved == 0)
      lines.push_back(TrFormat("%1$dx%2$d: none solved yet", args));
    else
      lines.push_back(TrFormat(b.solved == 1 ? "%1$dx%2$d: best %3$s, median %4$s (1 board)"
                                             : "%1$dx%2$d: best %3$s, median %4$s (%5$d boards)",
                               args));
  }
  return lines;
}

}  // namespace taut
