// Keyboard play on a real Game scene: Enter presses the front button, the arrows and Space draw a
// band post to post, and H, Z, Ctrl+Z, Ctrl+Shift+Z and R reach the hint, the history and restart.
#include "BandTestSupport.h"
#include "bands/KeyboardPlay.h"
#include "core/Hints.h"
#include "core/SaveKeys.h"
#include "platform/Prefs.h"
#include "tutorial/TutorialSaveKeys.h"

namespace testing_game {
namespace {

class Keyboard : public BandTest {
 protected:
  void key(int k, int frames = 2) {
    eng().input().queue_key(k);
    step(frames);
  }
  // Keys that arrive together are read in one frame.
  void chord(std::initializer_list<int> ks, int frames = 2) {
    for (int k : ks) eng().input().queue_key(k);
    step(frames);
  }
  taut::KeyboardPlay& keys() { return *scene().find_object_of_type<taut::KeyboardPlay>(); }
  void start_pack() {
    scenes::Options o;
    o.asset_dir = make_pack("keys", 2, 1);
    start("", o);
    eng().prefs().set_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey, 1);
    step(2);
  }
};

TEST_F(Keyboard, EnterArrowsAndSpaceWinALevelAndMoveOn) {
  start_pack();
  key('\r');  // the menu's play control
  ASSERT_EQ(gm().GameStatus, taut::GameStatus::Playing);

  key(engine::key::Right);  // the first arrow only shows the cursor, on the first post
  ASSERT_TRUE(on("KeyCursor"));
  EXPECT_EQ(keys().CursorI(), 0);
  EXPECT_EQ(keys().CursorJ(), 0);
  key(' ');
  ASSERT_TRUE(keys().Drawing());
  for (int k : {engine::key::Right, engine::key::Right, engine::key::Right, engine::key::Right, engine::key::Down,
                engine::key::Down, engine::key::Down})
    key(k);
  EXPECT_EQ(keys().CursorI(), 3) << "the board's edge stops the cursor";
  EXPECT_EQ(keys().CursorJ(), 3);
  EXPECT_VEC3_NEAR(named("KeyCursor").transform().position(), 3, 0.25f, -3, 1e-5f);
  key(' ');
  EXPECT_FALSE(keys().Drawing());
  EXPECT_EQ(plays("rubber_release"), 1) << "let go through the release step";
  ASSERT_GT(step_until(120, [&] { return on("WinPanel"); }), 0);
  ASSERT_EQ(bands().size(), 1u);
  EXPECT_EQ(bands()[0]->GetGridCounts(), 9);

  const uint64_t loads = eng().scene_loads();
  key('\r', 3);  // Next, on the win card
  EXPECT_EQ(eng().scene_loads(), loads + 1);
  EXPECT_EQ(gm().GameStatus, taut::GameStatus::Playing);
  EXPECT_EQ(eng().prefs().get_int(taut::keys::kSceneSaved), 2);

  key('H');
  auto* hints = scene().find_object_of_type<taut::Hints>();
  ASSERT_TRUE(hints->Current());
  EXPECT_TRUE(on("HintHand"));

  key('R', 3);
  EXPECT_EQ(eng().scene_loads(), loads + 2);
  EXPECT_EQ(gm().GameStatus, taut::GameStatus::Playing);
}

TEST_F(Keyboard, ZTakesBackAndCtrlShiftZPutsBack) {
  start_pack();
  key('\r');
  key(engine::key::Down);
  key(' ');
  key(engine::key::Right);
  key(engine::key::Down);
  key(' ');
  seconds(1);
  ASSERT_EQ(bands().size(), 1u);
  EXPECT_EQ(bands()[0]->GetGridCounts(), 1);

  key('Z');
  seconds(1);
  EXPECT_TRUE(bands().empty());
  key(engine::key::Ctrl | engine::key::Shift | 'Z');
  seconds(1);
  ASSERT_EQ(bands().size(), 1u);
  key(engine::key::Ctrl | 'Z');
  seconds(1);
  EXPECT_TRUE(bands().empty());
}

TEST_F(Keyboard, AnArrowAndSpaceTogetherPushOffTheBandsTheyCover) {
  start_pack();
  key('\r');
  key(engine::key::Right);  // the cursor on the first post
  key(' ');
  key(engine::key::Right);
  chord({engine::key::Down, ' '});  // the last step and the let-go in one frame
  seconds(1);
  ASSERT_EQ(bands().size(), 1u);
  EXPECT_EQ(bands()[0]->GetGridCounts(), 1);

  // From the corner across the cell, a step up, then left and let go together: the new band covers
  // the first one's cell, so the first one goes, as it does for a band dragged over it.
  engine::Ref<taut::RubberBand> first(bands()[0]);
  key(' ');
  key(engine::key::Up);
  chord({engine::key::Left, ' '});
  seconds(1);
  EXPECT_FALSE(first) << "the band under the new one stayed";
  ASSERT_EQ(bands().size(), 1u);
  EXPECT_EQ(bands()[0]->GetGridCounts(), 1);
  EXPECT_EQ(taut::GameController::Instance()->BoardInPlay().bands(), (std::vector<puzzle::Rect>{{0, 0, 1, 1}}));
}

}  // namespace
}  // namespace testing_game
