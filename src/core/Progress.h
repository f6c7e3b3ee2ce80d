// What the player has saved, as one value: the level counters and boss state, the first-login
// flag, the two toggles and the volume, the chosen language, the best times, the dailies and the
// hints taken. Read whole from the preference store when the game scene is made (keys in
// core/SaveKeys.h); the scene writes these through it, so the value and the store say the same
// while the scene lives. (The balances change coin by coin and are read where they are spent; the
// walkthrough keeps its own.)
#pragma once

#include <map>
#include <optional>

#include "core/Daily.h"
#include "core/SaveKeys.h"
#include "platform/Prefs.h"
#include "puzzle/Date.h"
#include "puzzle/Level.h"

namespace taut {

struct Progress {
  // The counters as stored; nullopt when absent (a stored 0 is kept as it is).
  std::optional<int> sceneSaved;
  std::optional<int> sceneSavedBossLevel;
  bool isBossLevel = false;
  int lastBossLevel = 0;
  bool replayPack = false;  // after the last level, the pack again rather than made levels
  // The daily puzzle's results by day (puzzle::Date::day_number); of the days solved before the
  // year kept, how many, their hints, and their times by board size.
  std::map<long, DailyResult> dailies;
  int dailiesBefore = 0;
  int dailyHintsBefore = 0;
  std::map<puzzle::GridSize, DailySummary> dailiesBeforeBySize;
  int levelHints = 0;  // taken on every board but the daily's
  bool firstLogin = true;
  int sound = 0;    // 0 on; 1 (or anything else) off
  int vibrate = 0;  // the same
  int volume = keys::kFullVolume;  // percent
  int language = 0;  // 0: the system's; else a language's number (core/Language.h)
  std::optional<bool> reducedMotion;  // none: as the system asks
  // Milliseconds by level number, regular and boss apart.
  std::map<int, int> bestTimes, bossBestTimes;

  static Progress Read(const engine::PreferenceStore& prefs);
  bool operator==(const Progress&) const = default;

  // The level numbers: the counter, or 1 when there is none.
  int LevelNumber() const { return sceneSaved.value_or(1); }
  int BossLevelNumber() const { return sceneSavedBossLevel.value_or(1); }
  // The counters as read raw, 0 when absent: what picks a template.
  int RawLevel() const { return sceneSaved.value_or(0); }
  int RawBossLevel() const { return sceneSavedBossLevel.value_or(0); }
  // 0 when the level has no best time.
  int BestTime(bool boss, int level) const;

  // Each write stores one key and returns what the store returns: false when the file could not
  // be written.
  bool AdvanceLevel(engine::PreferenceStore& prefs);  // the counter goes one past LevelNumber()
  bool AdvanceBossLevel(engine::PreferenceStore& prefs);
  bool SetIsBossLevel(engine::PreferenceStore& prefs, bool on);
  bool SetLastBossLevel(engine::PreferenceStore& prefs, int level);
  bool SetReplayPack(engine::PreferenceStore& prefs, bool on);
  // Keeps the day's result (the better time when the day was solved before) and folds the
  // results older than a year before today into the summary.
  bool KeepDaily(engine::PreferenceStore& prefs, const puzzle::Date& date, const DailyResult& result,
                 const puzzle::Date& today);
  // A year back from today a daily is only its summary: its line goes, its time, hints and count
  // go into the summary. Done on every win of a daily and when the game starts.
  bool SummariseOldDailies(engine::PreferenceStore& prefs, const puzzle::Date& today);
  bool SetFirstLogin(engine::PreferenceStore& prefs, bool first);
  bool SetSound(engine::PreferenceStore& prefs, int value);
  bool SetVibrate(engine::PreferenceStore& prefs, int value);
  bool SetVolume(engine::PreferenceStore& prefs, int percent);  // held to 0..100
  bool SetLanguage(engine::PreferenceStore& prefs, int value);
  bool SetReducedMotion(engine::PreferenceStore& prefs, bool on);
  // Whether waves, spins and sparks give way to fades: the player's choice, else the system's.
  bool ReducedMotion(bool system_asks) const { return reducedMotion.value_or(system_asks); }
  bool KeepBestTime(engine::PreferenceStore& prefs, bool boss, int level, int ms);
  bool CountLevelHint(engine::PreferenceStore& prefs);
};

}  // namespace taut
