// The statistics panel's figures from saved values alone: the best and the median time on each
// board size over every kind of board solved, the totals, and the lines the panel writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/Daily.h"
#include "core/Language.h"
#include "core/Progress.h"
#include "core/SaveKeys.h"
#include "core/Statistics.h"
#include "platform/Prefs.h"

namespace testing_game {
namespace {

using puzzle::GridSize;

// A pack of 60 levels as the game registers it: 3x3 up to level 10, 5x5 to 30, 5x9 to 45, 9x12
// to 60, with level 7's file refused; five boss levels.
taut::LevelSizes pack() {
  taut::LevelSizes sizes;
  // Entry n - 1 holds level n. Level 7 gets an empty entry rather than none, so the levels after
  // it keep their places and their sizes.
  for (int n = 1; n <= 60; ++n)
    sizes.regular.push_back(n == 7 ? std::nullopt
                                   : std::optional<GridSize>(n <= 10   ? GridSize::x3_3
                                                             : n <= 30 ? GridSize::x5_5
                                                             : n <= 45 ? GridSize::x5_9
                                                                       : GridSize::x9_12));
  // Boss levels count from 1 here too: 1 is 5x9, 2 and 3 are 9x9, 4 and 5 are 9x12. The cases
  // below lean on that order.
  sizes.boss = {GridSize::x5_9, GridSize::x9_9, GridSize::x9_9, GridSize::x9_12, GridSize::x9_12};
  return sizes;
}

// Seconds in a summary span's key, as the game writes it.
std::string span(const char* size, int seconds) {
  // The key names the span a time falls in, not the time itself, and the value saved under it is
  // how many dailies fell there.
  return taut::keys::DailyTimesBefore(size, taut::DailySpanStart(seconds));
}

// Best and median are in milliseconds, the unit of the saved level times. A daily's result is
// saved in whole seconds, so 70 s counts as 70000 here.
struct Figures {
  int solved, best, median;
};

// Each case fills a store with raw saved values and checks the two totals and every board size, so
// a time filed under the wrong size fails twice: where it is missing and where it turned up.
TEST(Statistics, BestAndMedianPerBoardSizeOverEveryBoardSolved) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, int>> saved;
    std::map<GridSize, Figures> boards;  // the sizes not named have nothing solved
    // A case that leaves these out expects zero, not "don't care".
    int dailies = 0, hints = 0;
  };
  // The mixed 9x9 case sorts to 55000, 70000, 80000 and 95000, so the median is 75000; its hints
  // are 2 + 1 = 3. In the year-old case the times are 40, 42, 96 and 96 s, as a summarised time
  // counts as 96 s for its span. That gives a median of 69000, 3 + 1 = 4 dailies and 4 + 1 + 2 = 7
  // hints. In the hand-edited case one kept daily on top of INT32_MAX would overflow a plain int
  // sum.
  const Case cases[] = {
      {"nothing played", {}, {}},
      {"an odd count: the middle time",
       {{"bestTime_Level_1", 4000}, {"bestTime_Level_2", 9000}, {"bestTime_Level_3", 6000}},
       {{GridSize::x3_3, {3, 4000, 6000}}}},
      {"an even count: halfway between the middle two",
       {{"bestTime_Level_1", 4000}, {"bestTime_Level_2", 9000}, {"bestTime_Level_3", 6000}, {"bestTime_Level_4", 7000}},
       {{GridSize::x3_3, {4, 4000, 6500}}}},
      {"levels, a boss level, a level past the pack and dailies on one size",
       // Boss level 2 is 9x9, level 61 is made on 9x9, and Wednesdays and Saturdays are 9x9 dailies.
       {{"bestTime_BossLevel_2", 95000}, {"bestTime_Level_61", 80000},
        {"daily_20261230", taut::DailyResult{70, 2, 0}.Packed()}, {"daily_20270102", taut::DailyResult{55, 1, 0}.Packed()},
        {"bestTime_Level_12", 30000}, {"bestTime_BossLevel_1", 20000}},
       {{GridSize::x9_9, {4, 55000, 75000}}, {GridSize::x5_5, {1, 30000, 30000}}, {GridSize::x5_9, {1, 20000, 20000}}},
       2, 3},
      {"the pack again after its last level: level 61 is the file of level 2",
       {{taut::keys::kAfterLastLevel, 1}, {"bestTime_Level_61", 5000}, {"bestTime_BossLevel_7", 6000}},
       // Boss level 7 wraps to the file of boss level 3.
       {{GridSize::x3_3, {1, 5000, 5000}}, {GridSize::x9_9, {1, 6000, 6000}}}},
      {"a refused file's time is no board's", {{"bestTime_Level_7", 3000}}, {}},
      {"year-old dailies from their summary beside a kept one",
       // Summarised: 40 s (the best, exact) and two near 95 s; kept: a Monday, 5x5, in 42 s.
       {{taut::keys::kDailiesBefore, 3}, {taut::keys::kDailyHintsBefore, 4}, {"dailyBestBefore_5x5", 40},
        {span("5x5", 40), 1}, {span("5x5", 95), 2}, {"daily_20270104", taut::DailyResult{42, 1, 0}.Packed()},
        {taut::keys::kLevelHints, 2}},
       {{GridSize::x5_5, {4, 40000, (42000 + 96000) / 2}}},
       4, 7},
      {"a count of year-old dailies from before their times were summarised",
       {{taut::keys::kDailiesBefore, 5}}, {}, 5},
      {"a hand-edited file: counts stop at the int limit, spans no daily reaches are left out",
       {{taut::keys::kDailiesBefore, INT32_MAX}, {taut::keys::kDailyHintsBefore, INT32_MAX}, {taut::keys::kLevelHints, 9},
        {"dailyTimesBefore_5x5_2000000000", 3}, {"dailyTimesBefore_5x5_x", 1}, {"dailyTimesBefore_5x5", 1},
        {"daily_20270104", taut::DailyResult{42, 1, 0}.Packed()}},
       {{GridSize::x5_5, {1, 42000, 42000}}}, INT32_MAX, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new store for each case, so no value saved for one is counted in the next.
    engine::PreferenceStore prefs("");
    for (const auto& [key, value] : c.saved) prefs.set_int(key, value);
    // The day is fixed, so which dailies are recent does not depend on when the test runs. It is
    // the Monday of the kept 5x5 daily.
    const taut::Statistics s = taut::ComputeStatistics(taut::Progress::Read(prefs), *puzzle::parse_date("2027-01-04"), pack());
    EXPECT_EQ(s.dailiesSolved, c.dailies);
    EXPECT_EQ(s.hintsUsed, c.hints);
    // The loop indexes kAllGridSizes by position, so a differing count has to end the test here.
    ASSERT_EQ(s.boards.size(), std::size(puzzle::kAllGridSizes));
    for (std::size_t i = 0; i < s.boards.size(); ++i) {
      const GridSize size = puzzle::kAllGridSizes[i];
      auto it = c.boards.find(size);
      // A size the case does not name must still have its entry, with all three figures at zero.
      const Figures want = it == c.boards.end() ? Figures{0, 0, 0} : it->second;
      EXPECT_EQ(s.boards[i], (taut::BoardFigures{size, want.solved, want.best, want.median})) << puzzle::grid_size_name(size);
    }
  }
}

TEST(Statistics, ThePanelsLinesInEachLanguage) {
  engine::PreferenceStore prefs("");
  // The saved number is the level to play next, so 23 means 22 solved; the boss level's 3 means 2
  // in the same way.
  prefs.set_int(taut::keys::kSceneSaved, 23);
  prefs.set_int(taut::keys::kSceneSavedBossLevel, 3);
  // 4.5 s is written as 0:04: the part of a second is dropped, not rounded.
  prefs.set_int("bestTime_Level_1", 4500);
  // Levels 11 to 13 are 5x5 and take 220, 240 and 260 s. With the Monday daily's 42 s the middle
  // two are 220 and 240, so the median is 230 s, written 3:50.
  for (int n = 11; n <= 13; ++n) prefs.set_int(taut::keys::BestTime(false, n), 20000 * n);
  // The day before the fixed date, so the two dailies make a streak of 2. Its 131 s is the only
  // 9x12 time and gives 2:11.
  prefs.set_int("daily_20270103", taut::DailyResult{131, 1, 0}.Packed());
  prefs.set_int("daily_20270104", taut::DailyResult{42, 0, 0}.Packed());
  const taut::Statistics s = taut::ComputeStatistics(taut::Progress::Read(prefs), *puzzle::parse_date("2027-01-04"), pack());
  EXPECT_EQ(s.levelsSolved, 22);
  EXPECT_EQ(s.bossLevelsSolved, 2);
  EXPECT_EQ(s.streak, 2);
  // The whole list is compared, so order and number of lines count as well. The board lines count
  // saved times, not levels passed: 22 levels are solved, yet 3x3 shows 1 board.
  EXPECT_EQ(taut::StatisticsLines(s), (std::vector<std::string>{
                                          "Levels solved: 22",
                                          "Boss levels solved: 2",
                                          "Dailies solved: 2",
                                          "Daily streak: 2 days",
                                          "Hints used: 1",
                                          "3x3: best 0:04, median 0:04 (1 board)",
                                          "5x5: best 0:42, median 3:50 (4 boards)",
                                          "5x9: none solved yet",
                                          "9x9: none solved yet",
                                          "9x12: best 2:11, median 2:11 (1 board)",
                                      }));
  // The language is shared state outside this test. The figures stay as computed; only the writing
  // of the lines changes.
  taut::UseLanguage(*taut::LanguageForTags({"fr"}));
  const std::vector<std::string> french = taut::StatisticsLines(s);
  // English is put back before any check on the French lines, because a failed ASSERT returns at
  // once and would leave later tests in French.
  taut::UseLanguage(taut::English());
  ASSERT_EQ(french.size(), 10u);
  EXPECT_EQ(french[6], "5x5 : meilleur 0:42, médiane 3:50 (4 grilles)");
  EXPECT_EQ(french[7], "5x9 : aucune réussie");
}

}  // namespace
}  // namespace testing_game
