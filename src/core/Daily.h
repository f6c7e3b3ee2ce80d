// The daily puzzle's record: one saved line per date solved (time, hints, undos), kept for a
// year and then counted into a summary; the streak of days in a row; the text a player shares.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Prefs.h"
#include "puzzle/Date.h"

namespace taut {

struct Progress;

struct DailyResult {
  int seconds = 0;
  int hints = 0;
  int undos = 0;
  bool operator==(const DailyResult&) const = default;

  // One integer, as the store keeps them: seconds (up to 32767) in the high half, then hints and
  // undos up to 255 each.
  int Packed() const;
  static DailyResult Unpacked(int packed);
};

// How many days before today a result is kept; older ones only count in the summary.
inline constexpr long kDailyKeptDays = 366;

// Days in a row with a result, up to today; a streak that ended yesterday still stands until
// today is over.
int DailyStreak(const std::map<long, DailyResult>& results, const puzzle::Date& today);

// "Taut daily 2027-01-04 - 2:13 - no hints": the date, the time and the hints, never the board.
std::string ShareText(const puzzle::Date& date, const DailyResult& result);

// What the statistics panel says, a line each: the levels and boss levels passed, the dailies
// solved (the year kept and the count before it), the streak, the hints the dailies took, and the
// best and median daily time on each board size. The pack keeps a best time for the level in play
// only, so the times by board are the dailies'.
std::vector<std::string> StatisticsLines(const Progress& progress, const puzzle::Date& today);

}  // namespace taut
