// The level clock: it runs only while the board is played, stands still under the menu and the
// boss offer (not under the walkthrough's word beside the board), and the win card shows it with
// the best time kept for that level.
#include <algorithm>

#include "BandTestSupport.h"
#include "core/SaveKeys.h"
#include "platform/Prefs.h"
#include "presentation/LevelTimer.h"
#include "tutorial/TutorialSaveKeys.h"

namespace testing_game {
namespace {

class Timer : public BandTest {
 protected:
  taut::LevelTimer& timer() { return *scene().find_object_of_type<taut::LevelTimer>(); }
  std::string win_time() { return named("WinTime").get_component<engine::Text>()->text; }
};

TEST(LevelTimerFormat, MinutesAndSeconds) {
  struct Case {
    double s;
    const char* text;
  } cases[] = {{0, "0:00"}, {4.9, "0:04"}, {65, "1:05"}, {600.5, "10:00"}, {-3, "0:00"}};
  for (auto c : cases) EXPECT_EQ(taut::LevelTimer::Format(c.s), c.text) << c.s;
}

TEST_F(Timer, StandsStillUnderTheMenuAndAPopUpAndReportsTheBest) {
  scenes::Options o;
  o.asset_dir = make_pack("timer", 2, 1);
  const std::string data = fresh_dir("timer-data");
  start(data, o);
  eng().prefs().set_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey, 1);  // its closing word would be a pop-up too
  script_.set_plane(taut::board::kScriptBoard);
  seconds(2);  // on the menu
  EXPECT_DOUBLE_EQ(timer().Elapsed(), 0);
  tap("PlayButton");
  seconds(2);
  const double before = timer().Elapsed();
  EXPECT_NEAR(before, 2, 0.1);

  // The boss offer (key A brings it up at any time) stops the clock until it is answered.
  eng().input().queue_key('A');
  seconds(3);
  ASSERT_TRUE(on("BossPopUp"));
  EXPECT_TRUE(timer().Paused());
  EXPECT_NEAR(timer().Elapsed(), before, 2.0 / 60);
  tap("NoThanksButton");
  ASSERT_GT(step_until(60, [&] { return !on("BossPopUp"); }), 0);
  const double closed = timer().Elapsed();
  EXPECT_NEAR(closed, before, 2.0 / 60);
  seconds(1);
  EXPECT_NEAR(timer().Elapsed(), closed + 1, 1.5 / 60);

  stroke(0.1f, -0.1f, 2.95f, -2.95f);
  ASSERT_GT(step_until(120, [&] { return on("WinPanel"); }), 0);
  const double won = timer().Elapsed();
  seconds(1);
  EXPECT_DOUBLE_EQ(timer().Elapsed(), won) << "the clock stops at the win";
  const int kept = eng().prefs().get_int(taut::keys::BestTime(false, 1), 0);
  EXPECT_NEAR(kept, won * 1000, 1);
  EXPECT_EQ(win_time(), "Time " + taut::LevelTimer::Format(won) + "  New best!");

  // A slower second go at level 1 keeps the first time as the best.
  eng().prefs().set_int(taut::keys::kSceneSaved, 1);
  eng().load_scene(taut::kGameScene);
  step(2);
  ASSERT_EQ(gm().GameStatus, taut::GameStatus::Playing);
  seconds(won + 2);
  stroke(0.1f, -0.1f, 2.95f, -2.95f);
  ASSERT_GT(step_until(120, [&] { return on("WinPanel"); }), 0);
  EXPECT_EQ(eng().prefs().get_int(taut::keys::BestTime(false, 1), 0), kept);
  EXPECT_EQ(win_time(), "Time " + taut::LevelTimer::Format(timer().Elapsed()) + "  Best " +
                            taut::LevelTimer::Format(kept / 1000.0));
}

// The walkthrough's closing word sits beside the board and leaves it playable: a level played
// with it open is timed like any other, not as an instant new best.
TEST_F(Timer, RunsWhileTheWalkthroughsClosingWordIsOpen) {
  scenes::Options o;
  o.asset_dir = make_pack("timer-closing", 2, 1);
  start(fresh_dir("timer-closing-data"), o);
  script_.set_plane(taut::board::kScriptBoard);
  step(2);
  tap("PlayButton");
  stroke(0.1f, -0.1f, 2.95f, -2.95f);  // the first match: only the closing word is left
  ASSERT_GT(step_until(120, [&] { return on("NextButton"); }), 0);
  tap("NextButton");
  ASSERT_GT(step_until(120, [&] { return on("Closing"); }), 0) << "the closing word waits for the next board";
  ASSERT_EQ(gm().GameStatus, taut::GameStatus::Playing);
  const double shown = timer().Elapsed();
  seconds(3);
  ASSERT_TRUE(on("Closing"));
  EXPECT_NEAR(timer().Elapsed(), shown + 3, 1.5 / 60);
  stroke(0.1f, -0.1f, 2.95f, -2.95f);
  ASSERT_GT(step_until(120, [&] { return on("WinPanel"); }), 0);
  EXPECT_GT(timer().Elapsed(), 3);
  EXPECT_GT(eng().prefs().get_int(taut::keys::BestTime(false, 2), 0), 3000);
  EXPECT_EQ(win_time(), "Time " + taut::LevelTimer::Format(timer().Elapsed()) + "  New best!");
}

// The level select shows every level's best time, so each level solved keeps one: the store grows
// by that one line a level and by nothing else, and no level's time is touched by another's win.
TEST_F(Timer, EachLevelSolvedKeepsOneBestTimeAndTheStoreGrowsByThatLineAlone) {
  scenes::Options o;
  o.asset_dir = make_pack("timer-keys", 2, 1);
  start(fresh_dir("timer-keys-data"), o);
  auto& prefs = eng().prefs();
  prefs.set_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey, 1);
  prefs.set_int(taut::keys::kCoin, 7);
  // The two 3x3 levels again and again, not made boards.
  prefs.set_int(taut::keys::kAfterLastLevel, 1);
  // What a store written before looks like: a best time for every level passed.
  for (int n = 1; n <= 30; ++n) prefs.set_int(taut::keys::BestTime(false, n), 5000 + n);
  prefs.set_int(taut::keys::BestTime(true, 2), 9000);
  prefs.set_int(taut::keys::kSceneSaved, 31);
  eng().load_scene(taut::kGameScene);
  script_.set_plane(taut::board::kScriptBoard);

  auto best_times = [&] {
    std::vector<std::string> keys;
    for (const auto& [k, v] : prefs.values())
      if (k.rfind(taut::keys::kBestTimePrefix, 0) == 0 || k.rfind(taut::keys::kBossBestTimePrefix, 0) == 0) keys.push_back(k);
    return keys;
  };
  std::size_t size_after_first = 0;
  std::vector<std::string> want = best_times();
  for (int level = 31; level <= 33; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    ASSERT_GT(step_until(120, [&] { return gm().GameStatus == taut::GameStatus::Playing; }), 0);
    seconds(1);
    stroke(0.1f, -0.1f, 2.95f, -2.95f);
    ASSERT_GT(step_until(120, [&] { return on("WinPanel"); }), 0);
    want.push_back(taut::keys::BestTime(false, level));
    std::sort(want.begin(), want.end());
    EXPECT_EQ(best_times(), want);
    EXPECT_NEAR(prefs.get_int(taut::keys::BestTime(false, level), 0), timer().Elapsed() * 1000, 1);
    EXPECT_EQ(prefs.get_int(taut::keys::BestTime(false, 30), 0), 5030);
    EXPECT_EQ(prefs.get_int(taut::keys::kCoin, 0), 7);
    if (level == 31) size_after_first = prefs.values().size();
    EXPECT_EQ(prefs.values().size(), size_after_first + static_cast<std::size_t>(level - 31));
    // The file holds what the store holds.
    EXPECT_EQ(engine::PreferenceStore(prefs.path(), engine::PreferenceStore::Access::Inspect).values(), prefs.values());
    tap("NextButton");
  }
}

}  // namespace
}  // namespace testing_game
