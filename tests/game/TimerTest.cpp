// The level clock: it runs only while the board is played, stands still under the menu and the
// boss offer, and the win card shows it with the best time kept for that level.
#include "BandTestSupport.h"
#include "platform/Prefs.h"
#include "presentation/LevelTimer.h"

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
  eng().prefs().set_int("tutorials_completed", 1);  // its closing word would be a pop-up too
  script_.set_board_height(taut::board::kBoardSurface);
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
  const int kept = eng().prefs().get_int(taut::LevelTimer::BestTimeKey(false, 1), 0);
  EXPECT_NEAR(kept, won * 1000, 1);
  EXPECT_EQ(win_time(), "Time " + taut::LevelTimer::Format(won) + "  New best!");

  // A slower second go at level 1 keeps the first time as the best.
  eng().prefs().set_int("SceneSaved", 1);
  eng().load_scene(taut::kGameScene);
  step(2);
  ASSERT_EQ(gm().GameStatus, taut::GameStatus::Playing);
  seconds(won + 2);
  stroke(0.1f, -0.1f, 2.95f, -2.95f);
  ASSERT_GT(step_until(120, [&] { return on("WinPanel"); }), 0);
  EXPECT_EQ(eng().prefs().get_int(taut::LevelTimer::BestTimeKey(false, 1), 0), kept);
  EXPECT_EQ(win_time(), "Time " + taut::LevelTimer::Format(timer().Elapsed()) + "  Best " +
                            taut::LevelTimer::Format(kept / 1000.0));
}

}  // namespace
}  // namespace testing_game
