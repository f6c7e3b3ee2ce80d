#include "core/Daily.h"

#include <algorithm>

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

}  // namespace taut
