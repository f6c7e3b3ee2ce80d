// Every key the game keeps in the preference store, in one list: what each one holds and how an
// absent key reads. The store holds integers only. Progress (core/Progress.h) reads them all when
// the game scene is made; a new kind of record gets its key here and its field there.
#pragma once

#include <string>

namespace taut::keys {

// Level progression. A counter names the level to play next, 1-based and growing without bound;
// absent it reads as 1 (as 0 where the scene reads it raw to pick a template).
inline constexpr const char* kSceneSaved = "SceneSaved";
inline constexpr const char* kSceneSavedBossLevel = "SceneSavedBossLevel";
inline constexpr const char* kIsBossLevel = "isBossLevel";      // 1: the next load shows a boss level
inline constexpr const char* kLastBossLevel = "lastBossLevel";  // the regular level last offered a boss level at

inline constexpr const char* kFirst = "first";  // 0 or absent: the first login

// After the last level of the pack: 0 or absent, new levels made from their number; 1, the pack
// played again from its second level (the wrap-around).
inline constexpr const char* kAfterLastLevel = "afterLastLevel";

// The daily puzzle: one key per date solved, the prefix and the date's digits ("daily_20270104"),
// holding the result packed in one integer (core/Daily.h). A result is kept for a year; older
// ones are taken out and summarised: counted under kDailiesBefore, their hints added up under
// kDailyHintsBefore, and per board size ("9x12") the best time in seconds and how many times fell
// in each span of seconds ("dailyTimesBefore_9x12_120": the count from 120 s up to the next
// span's start, core/Daily.h), so the statistics still have a best and a median for them.
inline constexpr const char* kDailyPrefix = "daily_";
inline constexpr const char* kDailiesBefore = "dailiesBefore";
inline constexpr const char* kDailyHintsBefore = "dailyHintsBefore";
inline constexpr const char* kDailyBestBeforePrefix = "dailyBestBefore_";
inline constexpr const char* kDailyTimesBeforePrefix = "dailyTimesBefore_";
inline std::string Daily(int year, int month, int day) { return kDailyPrefix + std::to_string(year * 10000 + month * 100 + day); }
inline std::string DailyBestBefore(const std::string& size) { return kDailyBestBeforePrefix + size; }
inline std::string DailyTimesBefore(const std::string& size, int from_seconds) {
  return kDailyTimesBeforePrefix + size + "_" + std::to_string(from_seconds);
}

// Hints taken on every board but the daily's (a daily's own are in its line): one running count.
inline constexpr const char* kLevelHints = "levelHints";

// Balances.
inline constexpr const char* kCoin = "coin";
inline constexpr const char* kGem = "gem";

// Toggles: 0 or absent on, 1 off.
inline constexpr const char* kSound = "sound";
inline constexpr const char* kVibrate = "vibrate";

// The sound's volume in percent, 0 to 100 (absent: 100); what lies outside reads as the nearer end.
// Sound off stays the toggle's: a volume of 0 is a choice of its own.
inline constexpr const char* kVolume = "volume";
inline constexpr int kFullVolume = 100;

// Motion: absent follows the system (the page's prefers-reduced-motion; full on the desktop), 1
// reduced, 0 full.
inline constexpr const char* kReducedMotion = "reducedMotion";

// The language the player chose: 0 or absent follows the system, else a language's number in
// core/Language.cpp (a number no language has reads as 0).
inline constexpr const char* kLanguage = "language";

// The best time on a level, in milliseconds: the key is the prefix and the level's number, one
// for each level solved, per kind (regular, boss). The level select shows them, and a level
// played again from it can better its own.
inline constexpr const char* kBestTimePrefix = "bestTime_Level_";
inline constexpr const char* kBossBestTimePrefix = "bestTime_BossLevel_";
inline const char* BestTimePrefix(bool boss) { return boss ? kBossBestTimePrefix : kBestTimePrefix; }
inline std::string BestTime(bool boss, int level) { return BestTimePrefix(boss) + std::to_string(level); }

// The walkthrough keeps its progress under keys of its own ("tutorials_completed",
// "qn_savedTutorialIndex", "qn_savedStageIndex_" and a tutorial's index): the framework names
// them in tutorial/TutorialSaveKeys.h, below the game.

}  // namespace taut::keys
