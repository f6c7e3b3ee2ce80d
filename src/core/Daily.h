// The daily puzzle's record: one saved line per date solved (time, hints, undos), kept for a
// year and then folded into a summary per board size; the streak of days in a row; the text a
// player shares.
#pragma once

#include <map>
#include <string>

#include "platform/Prefs.h"
#include "puzzle/Date.h"

namespace taut {

inline constexpr int kMostDailySeconds = 32767;

struct DailyResult {
  int seconds = 0;
  int hints = 0;
  int undos = 0;
  bool operator==(const DailyResult&) const = default;

  // One integer, as the store keeps them: seconds (up to kMostDailySeconds) in the high half, then
  // hints and undos up to 255 each.
  int Packed() const;
  static DailyResult Unpacked(int packed);
};

// How many days before today a result is kept; older ones only count in the summary.
inline constexpr long kDailyKeptDays = 366;

// The results more than a year old on one board size, as the statistics still need them: the best
// time, and how many times fell in each span of seconds (by the span's start).
struct DailySummary {
  int bestSeconds = 0;
  std::map<int, int> spans;
  bool operator==(const DailySummary&) const = default;
  void Add(int seconds);
};

// The spans are single seconds below 16 s and then each an eighth longer than the one before, so a
// median read from them is within a few percent of the true one and a year's summary stays a
// handful of keys. The start of the span that holds a time, and the start of the next one.
int DailySpanStart(int seconds);
int DailySpanEnd(int start);

// Days in a row with a result, up to today; a streak that ended yesterday still stands until
// today is over.
int DailyStreak(const std::map<long, DailyResult>& results, const puzzle::Date& today);

// "Taut daily 2027-01-04 - 2:13 - no hints": the date, the time and the hints, never the board.
std::string ShareText(const puzzle::Date& date, const DailyResult& result);

}  // namespace taut
