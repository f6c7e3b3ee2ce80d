/*
 * Packs daily results into single integers, folds times into widening spans, counts streaks by day
 * number and words the shared text.
 */
#include "core/Daily.h"

#include <algorithm>

#include "core/Language.h"
#include "presentation/LevelTimer.h"

namespace taut {

int DailyResult::Packed() const {
  // Clamping keeps each field out of its neighbour's bits and the sign bit clear: 133 s, 1 hint, 2
  // undos gives 8716546.
  const int s = std::clamp(seconds, 0, kMostDailySeconds), h = std::clamp(hints, 0, 255), u = std::clamp(undos, 0, 255);
  return (s << 16) | (h << 8) | u;
}

DailyResult DailyResult::Unpacked(int packed) {
  const auto bits = static_cast<unsigned>(std::max(0, packed));
  return DailyResult{int(bits >> 16), int((bits >> 8) & 0xFFu), int(bits & 0xFFu)};
}

void DailySummary::Add(int seconds) {
  seconds = std::max(0, seconds);
  // Empty spans mean no best time yet, so this must precede the increment below.
  bestSeconds = spans.empty() ? seconds : std::min(bestSeconds, seconds);
  ++spans[DailySpanStart(seconds)];
}

int DailySpanEnd(int start) { return start + std::max(1, start / 8); }

int DailySpanStart(int seconds) {
  // Walks the spans from zero: 21 passes 16, 18 and 20, then stops because 20's span ends at 22.
  int start = 0;
  for (int end = DailySpanEnd(start); end <= seconds; end = DailySpanEnd(start)) start = end;
  return start;
}

int DailyStreak(const std::map<long, DailyResult>& results, const puzzle::Date& today) {
  long day = today.day_number();
  // An unsolved today is skipped, not counted as a break.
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

}  // namespace taut
