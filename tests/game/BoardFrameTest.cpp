// The board stands still for the whole level: the hint's reason and the walkthrough's words come
// and go over space kept for them from the start, so nothing moves under a finger.
#include <string>

#include "BandTestSupport.h"
#include "board/LevelProperties.h"
#include "core/SaveKeys.h"
#include "platform/Prefs.h"
#include "tutorial/TutorialSaveKeys.h"

namespace testing_game {
namespace {

class BoardFrame : public BandTest {
 protected:
  // Where the board's two outer corner posts stand on screen.
  std::pair<engine::Vec3, engine::Vec3> on_screen() {
    auto* level = scene().find_object_of_type<taut::LevelProperties>();
    engine::Camera* cam = eng().main_camera();
    EXPECT_TRUE(level && cam);
    if (!level || !cam) return {};
    const int w = puzzle::grid_width(level->GridSize), h = puzzle::grid_height(level->GridSize);
    return {cam->world_to_screen(taut::board::post_position(0, 0)),
            cam->world_to_screen(taut::board::post_position(w, h))};
  }
  // The board is where it was, to a tenth of a pixel.
  void expect_still(const std::pair<engine::Vec3, engine::Vec3>& was, const std::string& after) {
    auto now = on_screen();
    for (auto [a, b] : {std::pair{was.first, now.first}, std::pair{was.second, now.second}}) {
      EXPECT_NEAR(a.x, b.x, 0.1f) << after;
      EXPECT_NEAR(a.y, b.y, 0.1f) << after;
    }
  }
  // A returning player on shipped level n: straight into play, the walkthrough behind them.
  void start_returning(int n) {
    script_ = engine::InputScript{};
    script_.set_plane(taut::board::kScriptBoard);
    start();
    eng().prefs().set_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey, 1);
    eng().prefs().set_int(taut::keys::kSceneSaved, n);
    eng().load_scene(taut::kGameScene);
    step(3);
    ASSERT_EQ(gm().GameStatus, taut::GameStatus::Playing);
  }
};

TEST_F(BoardFrame, TheHintsReasonComesAndGoesOverAStillBoard) {
  for (int n : {1, 46}) {  // a 3x3 board with room to spare, and a 9x12 one that fills the window
    SCOPED_TRACE("level " + std::to_string(n));
    start_returning(n);
    const auto was = on_screen();
    tap("HintButton");
    ASSERT_TRUE(on("HintPanel"));
    seconds(1);
    expect_still(was, "with the hint shown");
    // Any band drawn changes the board and takes the hint away.
    stroke(0.1f, -0.1f, 0.9f, -0.9f);
    seconds(1);
    ASSERT_FALSE(on("HintPanel"));
    expect_still(was, "with the hint gone");
  }
}

TEST_F(BoardFrame, TheWalkthroughsWordsComeAndGoOverAStillBoard) {
  // A new player: the drag hint is up over level 1 until its number is covered.
  start();
  script_.set_plane(taut::board::kScriptBoard);
  step(2);
  play();
  seconds(2);
  ASSERT_TRUE(on("DragHint"));
  const auto level_one = on_screen();
  stroke(0.1f, -0.1f, 2.95f, -2.95f);
  ASSERT_GT(step_until(120, [&] { return !on("DragHint"); }), 0);
  seconds(1);
  expect_still(level_one, "after the drag hint");

  // The closing word, kept for the next board, comes up over it and is closed.
  eng().input().queue_click("NextButton");
  step(2);
  ASSERT_GT(step_until(120, [&] { return on("ClosingButton"); }), 0);
  seconds(1.5);
  const auto level_two = on_screen();
  ASSERT_TRUE(engine::click_button_named(scene(), "ClosingButton"));
  ASSERT_GT(step_until(240, [&] { return !on("Closing"); }), 0);
  seconds(1);
  expect_still(level_two, "after the closing word");
}

}  // namespace
}  // namespace testing_game
