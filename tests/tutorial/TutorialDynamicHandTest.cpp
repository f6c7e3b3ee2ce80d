// The hand pointer's gesture loop, frame by frame at 60 frames per second: the click-only cycle,
// the drag cycle with its vanish and regrowth, the missing-end cases and restarts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TutorialTestSupport.h"
#include "platform/Render.h"
#include "tutorial/TutorialModule_DynamicHand.h"

namespace {

using namespace tutorial_test;
using TS::HandMovementType;

// Builds a scene with two end points and one hand, wired but switched off, so that a test can
// still change fields and then count frames from its own set_active(true). The raw pointers lead
// into the scene behind w, so they are good only while the rig lives.
struct HandRig {
  World w;
  TS::TutorialModule_DynamicHand* hand = nullptr;
  engine::GameObject *press = nullptr, *display = nullptr, *a = nullptr, *b = nullptr;
  engine::SpriteRef open = engine::make_sprite("open", engine::SpriteShape::Hand);
  engine::SpriteRef pressing = engine::make_sprite("pressing", engine::SpriteShape::HandPressed);

  HandRig(HandMovementType type, bool with_a = true, bool with_b = true) {
    w.load([&](engine::Scene& s) {
      a = &s.create_object("A");
      a->transform().set_position({1, 2, 0});
      b = &s.create_object("B");
      b->transform().set_position({5, 2, 0});
      auto& obj = s.create_object("Hand");
      press = &s.create_object("Press", &obj);
      display = &s.create_object("Picture", press);
      // A resting size other than 1 lets the tests tell a return to the picture's own scale from a
      // reset to 1. Shrinking to 1 % of it gives 0.02, the value the drag test expects.
      display->transform().set_local_scale({2, 2, 2});
      hand = &obj.add_component<TS::TutorialModule_DynamicHand>();
      hand->HandMovementType = type;
      hand->hand = &display->add_component<engine::SpriteRenderer>();
      hand->normalHand = open;
      hand->clickHand = pressing;
      // The offset shifts the hand off the end points: (1, 2, 0) becomes the home (1, 2, -1) that
      // the tests compare with, and (5, 2, 0) the goal (5, 2, -1).
      hand->offset = {0, 0, -1};
      if (with_a) hand->A = a;
      if (with_b) hand->B = b;
      obj.set_active(false);
    });
    w.step();
  }
  bool pressed() const { return hand->hand->sprite == pressing; }
  engine::Vec3 position() const { return hand->transform().position(); }
  float display_scale() const { return display->transform().local_scale().x; }
};

// Frames (counted from the switch-on) at which the picture changed to pressed, and back to open.
struct Changes {
  std::vector<int> presses, releases;
};

// Compares the picture before and after each step, so a change is booked under the frame that made
// it. Frames count from this call, so frames stepped earlier have to be subtracted from an
// expected number. The callback runs last and sees the same frame's state.
Changes record(HandRig& rig, int frames, const std::function<void(int)>& each = {}) {
  Changes out;
  bool was = rig.pressed();
  for (int f = 1; f <= frames; ++f) {
    rig.w.step();
    bool now = rig.pressed();
    if (now && !was) out.presses.push_back(f);
    if (!now && was) out.releases.push_back(f);
    was = now;
    if (each) each(f);
  }
  return out;
}

// After the first press at frame 30 the hand stays pressed for 60 frames and open for 61: 30 + 60
// = 90, 90 + 61 = 151, 151 + 121 = 272. The third release would come at 332, outside the 300
// recorded frames, hence two releases for three presses.
TEST(TutorialDynamicHand, ClickOnlyHoldsForASecondAndOpensForASecondAndAFrame) {
  HandRig rig(HandMovementType::ClickOnly);
  rig.hand->game_object().set_active(true);
  EXPECT_FALSE(rig.pressed());
  const engine::Vec3 home{1, 2, -1};
  bool stayed_home = true, display_kept = true, press_scales_ok = true;
  Changes c = record(rig, 300, [&](int) {
    stayed_home = stayed_home && engine::distance(rig.position(), home) < 1e-5f;
    display_kept = display_kept && rig.display_scale() == 2;
    float s = rig.press->transform().local_scale().x;
    press_scales_ok = press_scales_ok && (rig.pressed() ? s == 0.9f : s == 1.0f);
  });
  EXPECT_EQ(c.presses, (std::vector<int>{30, 151, 272}));
  EXPECT_EQ(c.releases, (std::vector<int>{90, 211}));
  EXPECT_TRUE(stayed_home);
  EXPECT_TRUE(display_kept);
  EXPECT_TRUE(press_scales_ok);
}

TEST(TutorialDynamicHand, ADragCycleMovesVanishesJumpsBackAndRegrows) {
  HandRig rig(HandMovementType::Movement);
  rig.hand->game_object().set_active(true);
  const engine::Vec3 home{1, 2, -1}, goal{5, 2, -1};
  int left = -1, arrived = -1, back = -1, regrow_start = -1;
  float scale_when_back = -1, scale_before_next_press = -1;
  bool pressed_again = false;
  // Each marker takes the first frame that meets its condition, and -1 means not seen yet. They
  // build on one another: back needs arrived, because the hand also stands at home before the drag
  // starts.
  Changes c = record(rig, 900, [&](int f) {
    if (left < 0 && engine::distance(rig.position(), home) > 1e-4f) left = f;
    if (arrived < 0 && engine::distance(rig.position(), goal) < 0.1f) arrived = f;
    if (arrived > 0 && back < 0 && engine::distance(rig.position(), home) < 1e-4f) {
      back = f;
      scale_when_back = rig.display_scale();
    }
    if (back > 0 && regrow_start < 0 && rig.display_scale() > scale_when_back) regrow_start = f;
    if (back > 0 && rig.pressed()) pressed_again = true;
    // Runs after the pressed check, so the frame of the second press is left out and the value
    // kept is that of the last open frame before it.
    if (back > 0 && !pressed_again) scale_before_next_press = rig.display_scale();
  });
  ASSERT_GE(c.presses.size(), 2u);
  ASSERT_GE(c.releases.size(), 1u);
  EXPECT_EQ(c.presses[0], 30);
  EXPECT_EQ(left, 60);                     // half a second pressed before the drag
  EXPECT_GT(arrived, left);
  EXPECT_EQ(c.releases[0], arrived + 30);  // half a second at B
  // Half a second open, then about half a second shrinking to 1 % before the jump back.
  EXPECT_NEAR(back - c.releases[0], 30 + 30, 2);
  EXPECT_FLOAT_EQ(scale_when_back, 0.02f);
  EXPECT_EQ(regrow_start - back, 60);      // the replay wait
  // About half a second growing, one frame, half a second in the release pose.
  EXPECT_NEAR(c.presses[1] - regrow_start, 30 + 1 + 30, 2);
  EXPECT_FLOAT_EQ(scale_before_next_press, 2.0f);
  EXPECT_TRUE(rig.w.errors().empty());
}

TEST(TutorialDynamicHand, TheDragFollowsAMovingEndAndLandsOnItAtTheLatest) {
  HandRig rig(HandMovementType::Movement);
  rig.hand->speed = 20;  // t reaches 1 after one second at the latest
  rig.hand->game_object().set_active(true);
  // After 65 frames the drag is under way, so the hand must read the end's position while moving.
  // Frame 125 comes after the latest landing, about frame 120, and before the jump back, some 90
  // frames after arrival.
  rig.w.step(65);
  rig.b->transform().set_position({-4, 2, 0});
  rig.w.step(60);
  EXPECT_LT(engine::distance(rig.position(), {-4, 2, -1}), 0.1f);
}

TEST(TutorialDynamicHand, WithoutBTheHandPressesInPlaceButStillVanishesAndRegrows) {
  HandRig rig(HandMovementType::Movement, true, false);
  rig.hand->game_object().set_active(true);
  float smallest = 2;
  bool stayed = true;
  record(rig, 240, [&](int) {
    smallest = std::min(smallest, rig.display_scale());
    stayed = stayed && engine::distance(rig.position(), {1, 2, -1}) < 1e-5f;
  });
  EXPECT_TRUE(stayed);
  EXPECT_LT(smallest, 0.021f);
  EXPECT_GT(rig.display_scale(), 1.99f);
}

// A loop that ran on would press again at 151, 272 and 393, all inside the 400 frames; the single
// press and release show that it ended.
TEST(TutorialDynamicHand, WithoutAStartPointTheLoopEndsAtTheJumpBack) {
  HandRig rig(HandMovementType::ClickOnly, false, true);
  rig.hand->transform().set_position({7, 7, 7});
  rig.hand->game_object().set_active(true);
  Changes c = record(rig, 400);
  EXPECT_EQ(c.presses, std::vector<int>{30});
  EXPECT_EQ(c.releases, std::vector<int>{90});
  EXPECT_EQ(rig.w.engine.routine_count(), 0u);
  EXPECT_EQ(rig.position(), (engine::Vec3{7, 7, 7}));
}

TEST(TutorialDynamicHand, WithoutItsDisplayNothingIsShown) {
  HandRig rig(HandMovementType::ClickOnly);
  rig.hand->TransformSpace = TS::TransformSpaceType::UI;  // no interface image set
  rig.hand->game_object().set_active(true);
  rig.w.step(2);
  EXPECT_EQ(rig.w.engine.routine_count(), 0u);
  EXPECT_EQ(rig.hand->hand->sprite, nullptr);
}

TEST(TutorialDynamicHand, AnotherActivationRestartsTheOneLoopFromItsSetUp) {
  HandRig rig(HandMovementType::Movement);
  rig.hand->game_object().set_active(true);
  rig.w.step(80);  // mid-drag
  ASSERT_GT(engine::distance(rig.position(), {1, 2, -1}), 0.01f);
  rig.hand->ActiveTheModule();
  // Checked before any frame is stepped, so the set-up has to run inside the ActiveTheModule call.
  EXPECT_EQ(rig.position(), (engine::Vec3{1, 2, -1}));
  EXPECT_FALSE(rig.pressed());
  rig.w.step(2);
  EXPECT_EQ(rig.w.engine.routine_count(), 1u);
  // Two of the 30 frames before the press have gone by above, so the recording sees it at 28.
  Changes c = record(rig, 60);
  EXPECT_EQ(c.presses, std::vector<int>{28});  // half a second after the restart
}

}  // namespace
