#include "core/Daily.h"

#include <algorithm>
#include <map>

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
  const std::string hints = result.hints == 0   ? "no hints"
                            : result.hints == 1 ? "1 hint"
                                                : std::to_string(result.hints) + " hints";
  return "Taut daily " + date.text() + " - " + LevelTimer::Format(result.seconds) + " - " + hints;
}

std::vector<std::string> StatisticsLines(const Progress& progress, const puzzle::Date& today) {
  auto count = [](int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); };
  std::vector<std::string> lines;
  lines.push_back("Levels solved: " + std::to_string(std::max(0, progress.LevelNumber() - 1)));
  lines.push_back("Boss levels solved: " + std::to_string(std::max(0, progress.BossLevelNumber() - 1)));
  lines.push_back("Dailies solved: " + std::to_string(int(progress.dailies.size()) + progress.dailiesBefore));
  lines.push_back("Daily streak: " + count(DailyStreak(progress.dailies, today), "day", "days"));
  int hints = 0;
  std::map<int, std::vector<int>> by_size;  // the board's cell count: its dailies' times
  for (const auto& [day, result] : progress.dailies) {
    hints += result.hints;
    const tool::Recipe recipe = tool::daily_recipe(puzzle::Date::from_day_number(day));
    by_size[puzzle::grid_width(recipe.size) * 100 + puzzle::grid_height(recipe.size)].push_back(result.seconds);
  }
  lines.push_back("Hints in the dailies: " + std::to_string(hints));
  for (auto& [key, times] : by_size) {
    std::sort(times.begin(), times.end());
    lines.push_back(std::to_string(key / 100) + "x" + std::to_string(key % 100) + " dailies: best " +
                    LevelTimer::Format(times.front()) + ", median " + LevelTimer::Format(times[(times.size() - 1) / 2]) +
                    " (" + count(int(times.size()), "day", "days") + ")");
  }
  return lines;
}

}  // namespace taut
