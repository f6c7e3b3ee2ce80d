// The loop around a level, driven by the pointer: the menu greets the player once per run, Next
// and Restart go straight back to a playing board, and the walkthrough shows only the stage that
// fits the screen in front of the player.
#include <cmath>
#include <string>

#include "BandTestSupport.h"
#include "core/SaveKeys.h"
#include "platform/Prefs.h"
#include "platform/Render.h"

namespace testing_game {
namespace {

class PlayFlow : public BandTest {
 protected:
  // Each frame: the walkthrough shows at most one of its two stages, and only over its own screen.
  void expect_fitting_stage(int frames) {
    for (int i = 0; i < frames; ++i) {
      step();
      const bool menu = on("MenuPanel"), drag = on("DragHand") || on("DragHint");
      EXPECT_FALSE(on("PlayHighlight") && drag) << "frame " << i;
      EXPECT_FALSE(menu && drag) << "drag hint over the menu, frame " << i;
      EXPECT_FALSE(!menu && on("PlayHighlight")) << "play highlight over the board, frame " << i;
    }
  }
};

TEST_F(PlayFlow, TheWalkthroughFollowsTheScreenThroughRestartAndRelaunch) {
  const std::string data = fresh_dir("walkthrough-restart");
  start(data);
  expect_fitting_stage(30);
  EXPECT_TRUE(on("MenuPanel"));
  EXPECT_TRUE(on("PlayHighlight"));

  tap("PlayButton");
  expect_fitting_stage(30);
  EXPECT_TRUE(on("DragHand"));

  // Restart before the first number is covered: straight back to the board, the drag hint on it.
  const uint64_t loads = eng().scene_loads();
  tap("RestartButton");
  ASSERT_EQ(eng().scene_loads(), loads + 1);
  expect_fitting_stage(60);
  EXPECT_EQ(gm().GameStatus, taut::GameStatus::Playing);
  EXPECT_FALSE(on("MenuPanel"));
  EXPECT_TRUE(on("DragHand"));
  EXPECT_TRUE(on("DragHint"));

  // A new run greets the player with the menu again, and the walkthrough with the play control.
  engine_.reset();
  start(data);
  expect_fitting_stage(60);
  EXPECT_TRUE(on("MenuPanel"));
  EXPECT_TRUE(on("PlayHighlight"));
  tap("PlayButton");
  expect_fitting_stage(30);
  EXPECT_TRUE(on("DragHand"));
}

// The highlight shows the way and takes no touch: the menu's other controls work on the first run,
// and the walkthrough is still at the play control when the player comes back from them.
TEST_F(PlayFlow, OnTheFirstRunTheMenusOtherControlsWorkUnderTheHighlight) {
  start();
  expect_fitting_stage(30);
  ASSERT_TRUE(on("PlayHighlight"));
  struct Panel {
    const char* open;
    const char* panel;
    const char* close;
  };
  for (const Panel& p : {Panel{"StatisticsButton", "StatisticsPanel", "StatisticsClose"},
                         Panel{"SettingsButton", "SettingsPanel", "SettingsClose"}}) {
    SCOPED_TRACE(p.open);
    tap(p.open);
    EXPECT_TRUE(on(p.panel));
    tap(p.close);
    EXPECT_FALSE(on(p.panel));
    EXPECT_TRUE(on("PlayHighlight"));
  }
  tap("SettingsButton");
  tap("SettingsVibration");
  EXPECT_EQ(eng().prefs().get_int(taut::keys::kVibrate), 1);
  tap("SettingsClose");
  tap("PlayButton");
  expect_fitting_stage(30);
  EXPECT_TRUE(on("DragHand"));
}

TEST_F(PlayFlow, PlayPressedAtOnceLeavesNoHighlightOverTheBoard) {
  start();
  step(1);
  tap("PlayButton");  // before the highlight's stage has shown anything
  expect_fitting_stage(60);
  EXPECT_FALSE(on("PlayHighlight"));
  EXPECT_TRUE(on("DragHand"));
}

// The walkthrough's hand never draws its band beside the player's: it steps aside while a finger
// is down, comes back a while after it lifts, and stays away once the first number is covered.
TEST_F(PlayFlow, TheWalkthroughsHandStepsAsideWhileAFingerIsDown) {
  start();
  script_.set_plane(taut::board::kScriptBoard);
  step(2);
  tap("PlayButton");
  seconds(1);
  ASSERT_TRUE(on("DragHand"));
  // A band that covers nothing in particular, drawn slowly.
  press(0.1f, -0.1f);
  for (int i = 1; i <= 30; ++i) {
    move(0.1f + 0.03f * i, -0.1f);
    ASSERT_FALSE(on("DragHand")) << "the hand shows beside the player's band, frame " << i;
  }
  move(0.9f, -0.9f);
  release();
  seconds(0.5);
  EXPECT_FALSE(on("DragHand")) << "back before the band was checked";
  ASSERT_GT(step_until(60, [&] { return on("DragHand"); }), 0) << "the hand did not come back";
  EXPECT_NEAR(named("HandPicture").transform().local_scale().x, 1.0f, 1e-5f) << "back shrunk";

  // The band that covers the nine ends the hand's stage: it stays away for good.
  stroke(0.1f, -0.1f, 2.95f, -2.95f);
  seconds(3);
  EXPECT_FALSE(on("DragHand"));
}

// With motion reduced the walkthrough's hand stands pressed on the first post, the band it shows
// drawn whole to the last, and goes nowhere.
TEST_F(PlayFlow, WithMotionReducedTheWalkthroughsHandStandsStill) {
  start("", {}, [](engine::Engine& e) { e.prefs().set_int(taut::keys::kReducedMotion, 1); });
  step(2);
  tap("PlayButton");
  ASSERT_GT(step_until(60, [&] { return on("DragHand"); }), 0);
  const engine::Vec3 from = named("HandFrom").transform().position(), to = named("HandTo").transform().position();
  ASSERT_GT(engine::distance(from, to), 1.0f);
  auto* line = named("HandBand").get_component<engine::LineRenderer>();
  int moved = 0;
  for (int i = 0; i < 240; ++i) {
    step();
    const bool whole = line->position_count() == 5 && std::fabs(line->position(2).x - to.x) < 1e-4f &&
                       std::fabs(line->position(2).z - to.z) < 1e-4f;
    if (engine::distance(named("DragHand").transform().position(), from) > 1e-4f || !whole) ++moved;
  }
  EXPECT_TRUE(on("DragHand"));
  EXPECT_EQ(moved, 0) << "frames in which the hand was away from its post or the band not drawn whole";
}

TEST_F(PlayFlow, NextAndRestartGoStraightToAPlayingBoard) {
  scenes::Options o;
  o.asset_dir = make_pack("straight-in", 3, 1);
  start("", o);
  step(2);
  EXPECT_TRUE(on("MenuPanel")) << "the menu shows at launch";
  tap("PlayButton");
  stroke(0.1f, -0.1f, 2.95f, -2.95f);
  ASSERT_GT(step_until(120, [&] { return on("WinPanel"); }), 0);

  tap("NextButton");
  EXPECT_EQ(gm().GameStatus, taut::GameStatus::Playing);
  EXPECT_FALSE(on("MenuPanel"));
  EXPECT_TRUE(on("GamePanel"));
  EXPECT_EQ(scene().find("LevelText", true)->get_component<engine::Text>()->text, "Level 2");
  EXPECT_EQ(eng().services().count("\"status\":\"start\",\"progression\":\"Level_2\""), 1);

  // The board takes a band at once, without a press on any menu.
  stroke(0.1f, -0.1f, 2.95f, -2.95f);
  ASSERT_GT(step_until(120, [&] { return on("WinPanel"); }), 0);
  tap("NextButton");
  tap("RestartButton");
  EXPECT_EQ(gm().GameStatus, taut::GameStatus::Playing);
  EXPECT_FALSE(on("MenuPanel"));
  EXPECT_EQ(scene().find("LevelText", true)->get_component<engine::Text>()->text, "Level 3");
}

}  // namespace
}  // namespace testing_game
