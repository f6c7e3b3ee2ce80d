// The daily puzzle: the record of results by date (kept a year, then counted), the streak, the
// text to share, and a day played through the frame step from the title menu to the win card.
#include <chrono>
#include <thread>

#include "GameFixture.h"
#include "board/LevelProperties.h"
#include "core/Daily.h"
#include "core/Language.h"
#include "core/Progress.h"
#include "core/SaveKeys.h"
#include "core/SceneManagement.h"
#include "core/SceneNames.h"
#include "core/Statistics.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Share.h"
#include "platform/UI.h"
#include "scenes/DailyPlay.h"
#include "puzzle/Solver.h"
#include "puzzle/tool/Pack.h"

namespace testing_game {
namespace {

puzzle::Date day(const char* text) { return *puzzle::parse_date(text); }

TEST(DailyRecord, AStreakCountsTheDaysInARowUpToToday) {
  struct Case {
    std::vector<const char*> solved;
    const char* today;
    int streak;
  };
  const Case cases[] = {
      {{"2027-01-02", "2027-01-03", "2027-01-04"}, "2027-01-04", 3},
      {{"2027-01-02", "2027-01-03", "2027-01-04"}, "2027-01-05", 3},  // today is not over yet
      {{"2027-01-02", "2027-01-03", "2027-01-04"}, "2027-01-06", 0},  // a day missed
      {{"2027-01-01", "2027-01-02", "2027-01-04"}, "2027-01-04", 1},  // a gap
      {{"2026-12-31", "2027-01-01"}, "2027-01-01", 2},                // across the year's end
      {{}, "2027-01-04", 0},
  };
  for (const Case& c : cases) {
    std::map<long, taut::DailyResult> results;
    for (const char* d : c.solved) results[day(d).day_number()] = {60, 0, 0};
    EXPECT_EQ(taut::DailyStreak(results, day(c.today)), c.streak) << c.today << " after " << c.solved.size();
  }
}

TEST(DailyRecord, TheShareTextNamesTheDateTheTimeAndTheHints) {
  struct Case {
    taut::DailyResult result;
    const char* text;
  };
  const Case cases[] = {
      {{133, 0, 4}, "Taut daily 2027-01-04 - 2:13 - no hints"},
      {{59, 1, 0}, "Taut daily 2027-01-04 - 0:59 - 1 hint"},
      {{3600, 3, 0}, "Taut daily 2027-01-04 - 60:00 - 3 hints"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(taut::ShareText(day("2027-01-04"), c.result), c.text);
    EXPECT_EQ(taut::DailyResult::Unpacked(c.result.Packed()), c.result);
  }
  // In another language the line is that language's, with the same date, time and count.
  taut::UseLanguage(*taut::LanguageForTags({"de"}));
  EXPECT_EQ(taut::ShareText(day("2027-01-04"), {133, 3, 0}), "Taut Tagesrätsel 2027-01-04 - 2:13 - 3 Tipps");
  EXPECT_EQ(taut::StatisticsLines(taut::ComputeStatistics(taut::Progress::Read(engine::PreferenceStore("")),
                                                          day("2027-01-04"), {})).front(),
            "Gelöste Level: 0");
  taut::UseLanguage(taut::English());
  // What does not fit is held at the most the line keeps, never wrapped into another field.
  EXPECT_EQ(taut::DailyResult::Unpacked(taut::DailyResult{99999, 300, 1000}.Packed()), (taut::DailyResult{32767, 255, 255}));
}

TEST(DailyRecord, ALineADateForAYearThenACount) {
  engine::PreferenceStore prefs("");
  taut::Progress progress = taut::Progress::Read(prefs);
  const puzzle::Date today = day("2027-01-04");
  ASSERT_TRUE(progress.KeepDaily(prefs, day("2025-12-01"), {100, 0, 0}, day("2025-12-01")));
  ASSERT_TRUE(progress.KeepDaily(prefs, day("2027-01-03"), {100, 2, 1}, today));
  EXPECT_EQ(prefs.get_int("daily_20270103"), (taut::DailyResult{100, 2, 1}.Packed()));
  // A day solved again keeps the better time.
  ASSERT_TRUE(progress.KeepDaily(prefs, day("2027-01-03"), {150, 0, 0}, today));
  ASSERT_TRUE(progress.KeepDaily(prefs, day("2027-01-04"), {80, 0, 0}, today));
  ASSERT_TRUE(progress.KeepDaily(prefs, day("2027-01-03"), {90, 1, 0}, today));
  // The day more than a year back (a Monday, 5x5) is in the summary now, and its line is gone.
  EXPECT_FALSE(prefs.has_key("daily_20251201"));
  EXPECT_EQ(prefs.get_int(taut::keys::kDailiesBefore), 1);
  EXPECT_EQ(prefs.get_int("dailyBestBefore_5x5"), 100);
  EXPECT_EQ(prefs.get_int("dailyTimesBefore_5x5_" + std::to_string(taut::DailySpanStart(100))), 1);
  const taut::Progress read = taut::Progress::Read(prefs);
  EXPECT_EQ(read, progress);
  EXPECT_EQ(read.dailies.size(), 2u);
  EXPECT_EQ(read.dailies.at(day("2027-01-03").day_number()), (taut::DailyResult{90, 1, 0}));
  EXPECT_EQ(read.dailiesBefore, 1);
  EXPECT_EQ(taut::DailyStreak(read.dailies, today), 2);
  // A year later still, the other two follow, their hints with them; the statistics keep them all.
  const puzzle::Date later = day("2028-06-01");
  ASSERT_TRUE(progress.KeepDaily(prefs, later, {200, 0, 0}, later));
  EXPECT_EQ(prefs.get_int(taut::keys::kDailiesBefore), 3);
  EXPECT_EQ(prefs.get_int(taut::keys::kDailyHintsBefore), 1);
  EXPECT_FALSE(prefs.has_key("daily_20270103"));
  const taut::Statistics s = taut::ComputeStatistics(taut::Progress::Read(prefs), later, {});
  EXPECT_EQ(s.dailiesSolved, 4);
  EXPECT_EQ(s.hintsUsed, 1);
  // 100 s is read as the middle of its span, 96 s.
  EXPECT_EQ(s.boards[1], (taut::BoardFigures{puzzle::GridSize::x5_5, 2, 80000, 88000}));
  EXPECT_EQ(s.boards[4], (taut::BoardFigures{puzzle::GridSize::x9_12, 1, 90000, 90000}));
  // Only whole lines a year old go: the store holds a line per day kept and a few summary keys.
  std::size_t lines = 0;
  for (const auto& kv : prefs.values()) lines += kv.first.rfind(taut::keys::kDailyPrefix, 0) == 0;
  EXPECT_EQ(lines, 1u);
}

// The spans the summary counts times in cover every second once, each at most an eighth of its
// start wide, so a median read from them is never far out.
TEST(DailyRecord, TheSummarysSpansHoldEveryTimeOnceAndNarrowly) {
  int start = 0;
  for (int t = 0; t <= 32767; ++t) {
    const int s = taut::DailySpanStart(t);
    ASSERT_LE(s, t);
    ASSERT_LT(t, taut::DailySpanEnd(s));
    ASSERT_LE(taut::DailySpanEnd(s) - s, std::max(1, s / 8)) << t;
    ASSERT_GE(s, start) << "spans run in order";
    start = s;
  }
}

// A headless front end with a share device that answers as it is told, as the page's does.
struct SharingBackend : engine::HeadlessBackend {
  struct Device : engine::ShareDevice {
    std::vector<std::string> texts;
    engine::ShareOutcome answer = engine::ShareOutcome::Copied;
    void share_text(const std::string& text, std::function<void(engine::ShareOutcome)> done) override {
      texts.push_back(text);
      done(answer);
    }
  } device;
  engine::ShareDevice* share_device() override { return &device; }
};

class DailyGame : public GameFixture {
 protected:
  // A player on level 3 whose today is 2027-01-04, at the title menu.
  void start_on(const std::string& data) {
    engine::PreferenceStore(data + "/prefs.txt").set_int(taut::keys::kSceneSaved, 3);
    scenes::Options options;
    options.today = day("2027-01-04");
    start(data, options);
    step(2);
  }
};

TEST_F(DailyGame, TheDayIsPlayedKeptAndSharedWithoutMovingTheCounter) {
  engine::LogCapture log;
  const tool::Recipe recipe = tool::daily_recipe(day("2027-01-04"));
  auto made = tool::make(recipe);
  ASSERT_TRUE(made.has_value());
  // Two players, two data folders, one puzzle.
  for (const char* who : {"one", "two"}) {
    SCOPED_TRACE(who);
    start_on(fresh_dir(std::string("daily-") + who));
    ASSERT_TRUE(on("DailyButton"));
    tap("DailyButton");
    ASSERT_TRUE(step_until_board());
    EXPECT_EQ(shown(), taut::daily_template("2027-01-04"));
    auto* props = scene().find_object_of_type<taut::LevelProperties>();
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(props->level, made->level);
    EXPECT_EQ(props->GridSize, recipe.size);
    EXPECT_EQ(text_of("LevelText"), "Daily");
    engine_.reset();
  }

  start_on(fresh_dir("daily-played"));
  tap("DailyButton");
  ASSERT_TRUE(step_until_board());
  ASSERT_EQ(gm().GameStatus, taut::GameStatus::Playing);
  seconds(2);
  draw_answer();
  ASSERT_GT(step_until(240, [&] { return on("WinPanel"); }), 0);
  EXPECT_EQ(eng().prefs().get_int(taut::keys::kSceneSaved), 3) << "the daily moves no counter";
  ASSERT_TRUE(eng().prefs().has_key("daily_20270104"));
  const taut::DailyResult kept = taut::DailyResult::Unpacked(eng().prefs().get_int("daily_20270104"));
  EXPECT_GE(kept.seconds, 2);
  EXPECT_EQ(kept.hints, 0);
  EXPECT_EQ(text_of("ShareText"), taut::ShareText(day("2027-01-04"), kept));
  tap("ShareButton");
  EXPECT_TRUE(log.contains("[game] share: Taut daily 2027-01-04 - "));
  // The desktop has no share sheet: the line on the card and in the log is the share.
  auto* play = scene().find_object_of_type<scenes::DailyPlay>();
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->LastShareOutcome(), engine::ShareOutcome::Unavailable);
  EXPECT_EQ(text_of("ShareButtonLabel"), "Share");
  // A front end that can share (the page) is handed the line, and the control says how it went.
  for (auto [outcome, caption] : {std::pair{engine::ShareOutcome::Copied, "Copied"},
                                  std::pair{engine::ShareOutcome::Shared, "Shared"},
                                  std::pair{engine::ShareOutcome::Failed, "Could not share"}}) {
    SharingBackend front;
    front.device.answer = outcome;
    eng().set_backend(&front);
    tap("ShareButton");
    EXPECT_EQ(front.device.texts, std::vector<std::string>{taut::ShareText(day("2027-01-04"), kept)});
    EXPECT_EQ(play->LastShareOutcome(), outcome);
    EXPECT_EQ(text_of("ShareButtonLabel"), caption);
    EXPECT_TRUE(log.contains(std::string("[game] share: ") + engine::share_outcome_name(outcome)));
    eng().set_backend(&backend_);
  }
  // Back to the levels: level 3 again, and the menu's streak counts the day.
  tap("NextButton");
  ASSERT_TRUE(step_until_board());
  EXPECT_EQ(shown(), taut::level_template(3));
  EXPECT_EQ(eng().prefs().get_int(taut::keys::kSceneSaved), 3);
}

// A player back after a long time without a daily: the lines more than a year old are summarised
// as the game starts, not only at the next daily won.
TEST_F(DailyGame, LinesAYearOldAreSummarisedWhenTheGameStarts) {
  const std::string data = fresh_dir("daily-year-old");
  {
    engine::PreferenceStore saved(data + "/prefs.txt");
    saved.set_int("daily_20251201", taut::DailyResult{100, 2, 0}.Packed());
    saved.set_int("daily_20260601", taut::DailyResult{70, 0, 0}.Packed());
  }
  start_on(data);
  EXPECT_FALSE(eng().prefs().has_key("daily_20251201"));
  EXPECT_TRUE(eng().prefs().has_key("daily_20260601"));
  EXPECT_EQ(eng().prefs().get_int(taut::keys::kDailiesBefore), 1);
  EXPECT_EQ(eng().prefs().get_int(taut::keys::kDailyHintsBefore), 2);
  tap("StatisticsButton");
  EXPECT_EQ(text_of("StatisticsLine2"), "Dailies solved: 2");
  EXPECT_EQ(text_of("StatisticsLine4"), "Hints used: 2");
}

// The win card's own control to the day's puzzle, named apart from the menu's so a script clicks
// the one it means.
TEST_F(DailyGame, TheWinCardsDailyControlOpensTheDayAfterKeepingTheWin) {
  start_on(fresh_dir("daily-from-win"));
  tap("PlayButton");
  ASSERT_TRUE(step_until_board());
  draw_answer();
  ASSERT_GT(step_until(240, [&] { return on("WinPanel"); }), 0);
  EXPECT_TRUE(on("WinDailyButton"));
  EXPECT_FALSE(on("DailyButton")) << "the menu's control is not on the win card";
  tap("WinDailyButton");
  ASSERT_TRUE(step_until_board());
  EXPECT_EQ(shown(), taut::daily_template("2027-01-04"));
  EXPECT_EQ(eng().prefs().get_int(taut::keys::kSceneSaved), 4) << "the level won is kept";
}

}  // namespace
}  // namespace testing_game
