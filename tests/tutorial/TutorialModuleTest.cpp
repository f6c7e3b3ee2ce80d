// The module base (switched-on flag, activation on every enabling and on request), the arrow's
// follow step and the floating text's edit step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TutorialTestSupport.h"
#include "tutorial/TutorialModule.h"
#include "tutorial/TutorialModule_Arrow.h"
#include "tutorial/TutorialModule_QuestMarker.h"
#include "tutorial/TutorialModule_Text3D.h"

namespace {

using namespace tutorial_test;
using Strings = std::vector<std::string>;

// Shows the protected flag and counts activation runs.
class ProbeModule : public TS::TutorialModule {
 public:
  int activations = 0;
  bool active() const { return IsActive; }
  engine::Routine ActiveTheModuleEnum() override {
    // Counted before the first wait, so the test can read the number right after the enabling
    // call, without stepping a frame.
    ++activations;
    co_await engine::next_frame();
  }
};

// The count goes 0, 1, 2, 3: loading the probe switched off runs nothing, while switching the
// object on, a request when already on, and enabling the component again add one each. Disabling
// clears the flag and adds none.
TEST(TutorialModule, EveryEnablingAndEveryRequestRunsTheActivation) {
  World w;
  ProbeModule* probe = nullptr;
  w.load([&](engine::Scene& s) {
    auto& obj = s.create_object("Probe");
    probe = &obj.add_component<ProbeModule>();
    obj.set_active(false);
  });
  EXPECT_FALSE(probe->active());
  EXPECT_EQ(probe->activations, 0);
  probe->game_object().set_active(true);
  EXPECT_TRUE(probe->active());
  EXPECT_EQ(probe->activations, 1);
  probe->ActiveTheModule();
  EXPECT_EQ(probe->activations, 2);
  EXPECT_TRUE(probe->active());
  probe->set_enabled(false);
  EXPECT_FALSE(probe->active());
  probe->set_enabled(true);
  EXPECT_TRUE(probe->active());
  EXPECT_EQ(probe->activations, 3);
}

TEST(TutorialModule, TheBaseActivationOnlyWaitsAMoment) {
  World w;
  w.load([&](engine::Scene& s) { s.create_object("Marker").add_component<TS::TutorialModule_QuestMarker>(); });
  EXPECT_EQ(w.engine.routine_count(), 1u);
  w.step();  // a hundredth of a second is over within one frame
  EXPECT_EQ(w.engine.routine_count(), 0u);
}

struct ArrowCase {
  const char* what;
  TS::ArrowMovementType type;
  bool has_target, enabled;
  float follow_speed;
  engine::Vec3 expected;  // after one frame, starting at the origin
  // Lines per frame, not in total: the test steps three frames, so 1 here stands for three lines.
  int error_lines;
};

// The share of the gap closed in one frame is followSpeed times the frame time, at most 1. Speed
// 30 gives 30 / 60 = 0.5, which takes the arrow from the origin to (3, 1, 0); speed 120 gives 2,
// cut to 1, and lands it on (6, 2, 0) without overshooting. Speed 0 leaves it where it is.
TEST(TutorialModuleArrow, FollowClosesAShareOfTheGapEachFrame) {
  // Goal: the target at (6, 0, 0) plus the offset (0, 2, 0); one frame is 1/60 s.
  const ArrowCase cases[] = {
      {"new arrow does not follow", TS::ArrowMovementType::Follow, true, true, 0, {0, 0, 0}, 0},
      {"half the way", TS::ArrowMovementType::Follow, true, true, 30, {3, 1, 0}, 0},
      {"share limited to all of it", TS::ArrowMovementType::Follow, true, true, 120, {6, 2, 0}, 0},
      {"static arrow stays", TS::ArrowMovementType::Static, true, true, 120, {0, 0, 0}, 0},
      {"static arrow never misses its target", TS::ArrowMovementType::Static, false, true, 120, {0, 0, 0}, 0},
      {"disabled arrow stays", TS::ArrowMovementType::Follow, true, false, 120, {0, 0, 0}, 0},
      {"missing target, every frame", TS::ArrowMovementType::Follow, false, true, 120, {0, 0, 0}, 1},
  };
  for (const ArrowCase& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    TS::TutorialModule_Arrow* arrow = nullptr;
    w.load([&](engine::Scene& s) {
      add_manager(s);
      auto& target = s.create_object("Target");
      target.transform().set_position({6, 0, 0});
      arrow = &s.create_object("Arrow").add_component<TS::TutorialModule_Arrow>();
      arrow->ArrowType = c.type;
      if (c.has_target) arrow->Target = &target;
      arrow->followOffset = {0, 2, 0};
      arrow->followSpeed = c.follow_speed;
      arrow->set_enabled(c.enabled);
    });
    w.step();
    // Read after exactly one frame, before the further steps: a second frame at speed 30 would
    // move the arrow on to (4.5, 1.5, 0) and miss the expected value.
    engine::Vec3 p = arrow->transform().position();
    EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
    w.step(2);
    // A Strings built from a count holds that many copies of the line, and a count of 0 gives an
    // empty list, so the cases without errors go through the same check.
    EXPECT_EQ(w.errors(), Strings(static_cast<std::size_t>(3 * c.error_lines), "Error: (Arrow) Follow Target is null"));
  }
}

TEST(TutorialModuleArrow, EachActivationRestartsTheIdleAnimations) {
  World w;
  TS::TutorialModule_Arrow* arrow = nullptr;
  engine::GameObject* shape = nullptr;
  w.load([&](engine::Scene& s) {
    auto& obj = s.create_object("Arrow");
    shape = &s.create_object("Shape", &obj);
    arrow = &obj.add_component<TS::TutorialModule_Arrow>();
    // A static arrow needs no target, so leaving Target unset adds no follow error to this test.
    arrow->ArrowType = TS::ArrowMovementType::Static;
    arrow->TweenData.Obj = shape;
    arrow->TweenData.rotate = true;
    arrow->TweenData.scale = true;
  });
  w.step(5);
  EXPECT_EQ(w.engine.routine_count(), 2u);  // spin and pulse; the activation itself is over
  // Activating while the animations run must stop the old pair; otherwise four routines would be
  // counted two frames later.
  arrow->ActiveTheModule();
  w.step(2);
  EXPECT_EQ(w.engine.routine_count(), 2u);  // the old pair stopped, a new pair running
  arrow->game_object().set_active(false);
  EXPECT_EQ(w.engine.routine_count(), 0u);
}

TEST(TutorialModuleText3D, TheTextIsCopiedWhileEditingOnly) {
  World w;
  TS::TutorialModule_Text3D* module = nullptr;
  engine::RichText* label = nullptr;
  w.load([&](engine::Scene& s) {
    auto& obj = s.create_object("Floating");
    label = &s.create_object("Label", &obj).add_component<engine::RichText>();
    module = &obj.add_component<TS::TutorialModule_Text3D>();
    module->text = "Tap <b>here</b>";
    module->textContent = label;
    module->on_edit();
  });
  EXPECT_EQ(label->text, "Tap <b>here</b>");
  // The module does not copy its text while running: after five frames the label still shows the
  // text from the on_edit call made during the load.
  module->text = "changed at run time";
  w.step(5);
  EXPECT_EQ(label->text, "Tap <b>here</b>");
  module->textContent = nullptr;
  module->on_edit();  // without a display there is nothing to do
  EXPECT_EQ(label->text, "Tap <b>here</b>");
}

}  // namespace
