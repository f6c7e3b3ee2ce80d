#include "core/Daily.h"

#include <algorithm>
#include <map>

#include "core/Language.h"
#include "core/Progress.h"
#include "puzzle/tool/Pack.h"

#include "presentation/LevelTimer.h"

namespace taut {

int DailyResult::Packed() const {
  const int s = std::clamp(seconds, 0, 32767), h = std::clamp(hints, 0, 255), u = std::clamp(undos, 0, 255);
  return (s << 16) | (h << 8) | u;
}

DailyResult DailyResult::Unpacked(int packed) {
  const auto bits = static_cast<unsigned>(std::max(0, packed));
  return DailyResult{int(bits >> 16), int((bits >> 8) & 0xFFu), int(bits & 0xFFu)};
}

int DailyStreak(const std::map<long, DailyResult>& results, const puzzle::Date& today) {
  long day = today.day_number();
  if (!results.count(day)) --day;
  int streak = 0;
  while (results.count(day)) ++streak, --day;
  return streak;
}

std::string ShareText(const puzzle::Date& date, const DailyResult& result) {
  const std::vector<std::string> args = {date.text(), LevelTimer::Format(result.seconds), std::to_string(result.hints)};
  if (result.hints == 0) return TrFormat("Taut daily %1$s - %2$s - no hints", args);
  if (result.hints == 1) return TrFormat("Taut daily %1$s - %2$s - 1 hint", args);
  return TrFormat("Taut daily %1$s - %2$s - %3$d hints", args);
}

std::vector<std::string> StatisticsLines(const Progress& progress, const puzzle::Date& today) {
  auto number = [](const char* english, int n) { return TrFormat(english, {std::to_string(n)}); };
  std::vector<std::string> lines;
  lines.push_back(number("Levels solved: %d", std::max(0, progress.LevelNumber() - 1)));
  lines.push_back(number("Boss levels solved: %d", std::max(0, progress.BossLevelNumber() - 1)));
  lines.push_back(number("Dailies solved: %d", int(progress.dailies.size()) + progress.dailiesBefore));
  const int streak = DailyStreak(progress.dailies, today);
  lines.push_back(streak == 1 ? std::string(Tr("Daily streak: 1 day")) : number("Daily streak: %d days", streak));
  int hints = 0;
  std::map<int, std::vector<int>> by_size;  // the board's cell count: its dailies' times
  for (const auto& [day, result] : progress.dailies) {
    hints += result.hints;
    const tool::Recipe recipe = tool::daily_recipe(puzzle::Date::from_day_number(day));
    by_size[puzzle::grid_width(recipe.size) * 100 + puzzle::grid_height(recipe.size)].push_back(result.seconds);
  }
  lines.push_back(number("Hints in the dailies: %d", hints));
  for (auto& [key, times] : by_size) {
    std::sort(times.begin(), times.end());
    const std::vector<std::string> args = {std::to_string(key / 100), std::to_string(key % 100),
                                           LevelTimer::Format(times.front()),
                                           LevelTimer::Format(times[(times.size() - 1) / 2]), std::to_string(times.size())};
    lines.push_back(TrFormat(times.size() == 1 ? "%1$dx%2$d dailies: best %3$s, median %4$s (1 day)"
                                               : "%1$dx%2$d dailies: best %3$s, median %4$s (%5$d days)",
                             args));
  }
  return lines;
}

}  // namespace taut
