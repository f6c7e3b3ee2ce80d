// The quest marker's placement (projection, clamping to the screen, the flip for targets behind the
// camera) and distance label; the cut-out mask's edit step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TutorialTestSupport.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "tutorial/TutorialModule_CutOutMask.h"
#include "tutorial/TutorialModule_QuestMarker.h"

namespace {

using namespace tutorial_test;
using Strings = std::vector<std::string>;

// The engine's default screen is 540 x 960 pixels. The camera at (0, 0, -10) looks along +z and
// shows 10 units of height, so one unit is 96 pixels and the origin is at the screen's centre.
struct MarkerRig {
  // The pointers below lead into the scene this engine holds, so they must not outlive the rig.
  World w;
  TS::TutorialModule_QuestMarker* marker = nullptr;
  engine::GameObject* target = nullptr;
  engine::Text* label = nullptr;

  // The builder runs inside load and fills in the pointers before it returns; the frame after it
  // starts the marker and places it once. Without a target the target object still exists, but
  // Target stays unset.
  explicit MarkerRig(engine::Vec3 target_at, engine::Vec3 offset = {}, bool with_target = true) {
    w.load([&](engine::Scene& s) {
      add_manager(s);
      auto& cam = s.create_object("Camera");
      cam.add_component<engine::Camera>().orthographic_size = 5;
      cam.transform().set_position({0, 0, -10});
      target = &s.create_object("Target");
      target->transform().set_position(target_at);
      auto& obj = s.create_object("Marker");
      obj.add_component<engine::RectTransform>().size_delta = {40, 60};  // half: 20 x 30
      obj.add_component<engine::Image>();
      label = &s.create_object("Distance", &obj).add_component<engine::Text>();
      // A text that is neither empty nor a distance, so a test that later reads "" knows the
      // marker cleared it.
      label->text = "stale";
      marker = &obj.add_component<TS::TutorialModule_QuestMarker>();
      marker->Offset = offset;
      if (with_target) marker->Target = target;
    });
    w.step();
  }
  engine::Vec3 at() const { return marker->transform().position(); }
};

struct PlaceCase {
  const char* what;
  engine::Vec3 target, offset;
  float x, y;
};

// One unit is 96 pixels from the centre (270, 480), so (1, 2) gives 270 + 96 = 366 and 480 + 192 =
// 672. Half the marker's size keeps x within 20 to 520 and y within 30 to 930: (-9, 10) projects
// to (-594, 1440) and ends at (20, 930). A target behind the camera sends the marker to the edge
// opposite its own half.
TEST(TutorialQuestMarker, SitsOnTheProjectionKeptInsideTheScreenAndFlipsWhenBehind) {
  // The last two rows show that behind or in front is judged before the offset: z = -10.5 with an
  // offset of 1 projects from -9.5, in front, yet the marker still flips.
  const PlaceCase cases[] = {
      {"in front, on screen", {1, 2, 0}, {}, 366, 672},
      {"offset moves the projection", {1, 2, 0}, {0.5f, 0, 0}, 414, 672},
      {"off the right edge", {10, 1, 0}, {}, 520, 576},
      {"off the top and left", {-9, 10, 0}, {}, 20, 930},
      {"below the bottom", {0, -7, 0}, {}, 270, 30},
      {"behind, left half, goes right", {-1, 0, -20}, {}, 520, 480},
      {"behind, right half, goes left", {1, 0, -20}, {}, 20, 480},
      {"behind without the offset that would put it in front", {1, 0, -10.5f}, {0, 0, 1}, 20, 480},
      {"in front without the offset that would put it behind", {1, 0, -9.5f}, {0, 0, -1}, 366, 480},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    MarkerRig rig(c.target, c.offset);
    EXPECT_NEAR(rig.at().x, c.x, 1e-3f);
    EXPECT_NEAR(rig.at().y, c.y, 1e-3f);
    EXPECT_EQ(rig.at().z, 0);
  }
}

TEST(TutorialQuestMarker, DistanceIsShownInWholeMetresTowardsZero) {
  struct Case {
    float distance;
    const char* text;
  };
  for (Case c : {Case{0.99f, "0m"}, Case{12.9f, "12m"}, Case{100.5f, "100m"}}) {
    // The target lies on the camera's axis, so distance 12.9 means z = 2.9, measured from the
    // camera at -10. Rounding to nearest would give 13m here, and 1m for 0.99.
    MarkerRig rig({0, 0, c.distance - 10});
    EXPECT_EQ(rig.label->text, c.text);
  }
}

TEST(TutorialQuestMarker, WithTheLabelOffItStaysEmptied) {
  MarkerRig rig({0, 0, 5});
  rig.marker->ShowDistanceText = false;
  // The rig's first frame has already written 15m, so switching the flag off would not empty the
  // label by itself.
  rig.marker->on_edit();  // clears it, as the start did
  rig.w.step(3);
  EXPECT_EQ(rig.label->text, "");
}

TEST(TutorialQuestMarker, AMissingTargetIsReportedEveryFrameAndNothingMoves) {
  MarkerRig rig({1, 1, 0}, {}, false);
  rig.w.step(2);
  // One report comes from the frame in the rig's constructor, two from the step above.
  EXPECT_EQ(rig.w.errors(), Strings(3, "Error: Quest Marker (Marker)  --> Target Null !"));
  EXPECT_EQ(rig.at(), (engine::Vec3{}));
  EXPECT_EQ(rig.label->text, "");
}

TEST(TutorialQuestMarker, ADisabledMarkerStaysWhereItWasLastPlaced) {
  MarkerRig rig({1, 2, 0});
  rig.marker->set_enabled(false);
  rig.target->transform().set_position({-2, -2, 0});
  rig.w.step(3);
  EXPECT_NEAR(rig.at().x, 366, 1e-3f);
  rig.marker->set_enabled(true);
  rig.w.step();
  // One enabled frame is enough to catch up with the move made while the marker was disabled.
  EXPECT_NEAR(rig.at().x, 270 - 192, 1e-3f);
}

TEST(TutorialCutOutMask, CornerRoundingFollowsTheRadius) {
  struct Case {
    float radius, multiplier;
  };
  // The expected values follow 20 * (1 - radius) with the radius held within 0 to 1: 0.8 gives 4,
  // 1.5 counts as 1 and gives 0, -1 counts as 0 and gives 20.
  for (Case c : {Case{0.8f, 4}, Case{1, 0}, Case{1.5f, 0}, Case{0.5f, 10}, Case{0, 20}, Case{-1, 20}}) {
    World w;
    engine::Image* hole = nullptr;
    TS::TutorialModule_CutOutMask* mask = nullptr;
    w.load([&](engine::Scene& s) {
      auto& obj = s.create_object("Mask");
      hole = &s.create_object("Hole", &obj).add_component<engine::Image>();
      mask = &obj.add_component<TS::TutorialModule_CutOutMask>();
      mask->MaskObject = hole;
      mask->MaskRadius = c.radius;
      mask->on_edit();
    });
    EXPECT_NEAR(hole->pixels_per_unit_multiplier, c.multiplier, 1e-4f) << c.radius;
  }
}

TEST(TutorialCutOutMask, EditingTintsEveryPiecePlacesTheHoleAndRunTimeChangesNothing) {
  World w;
  TS::TutorialModule_CutOutMask* mask = nullptr;
  std::vector<engine::Image*> pieces;
  engine::RectTransform* hole_rect = nullptr;
  const engine::Color tint{0, 0, 0, 0.7f};
  w.load([&](engine::Scene& s) {
    auto& canvas = s.create_object("Canvas");
    canvas.add_component<engine::Canvas>();
    canvas.add_component<engine::RectTransform>();
    auto& obj = s.create_object("Mask", &canvas);
    obj.add_component<engine::RectTransform>().stretch();
    for (const char* name : {"Hole", "A", "B", "C", "D"}) {
      auto& piece = s.create_object(name, &obj);
      piece.add_component<engine::RectTransform>();
      pieces.push_back(&piece.add_component<engine::Image>());
    }
    hole_rect = pieces[0]->game_object().get_component<engine::RectTransform>();
    mask = &obj.add_component<TS::TutorialModule_CutOutMask>();
    mask->MaskObject = pieces[0];
    mask->A = pieces[1];
    mask->B = pieces[2];
    mask->C = pieces[3];
    mask->D = pieces[4];
    mask->MaskColor = tint;
    mask->RaycastTarget = true;
    mask->HolePosition = {120, -300};
    mask->HoleScale = {400, 180};
    mask->on_edit();
  });
  w.step();
  for (engine::Image* p : pieces) {
    EXPECT_EQ(p->color, tint) << p->game_object().name;
    EXPECT_TRUE(p->raycast_target) << p->game_object().name;
  }
  EXPECT_EQ(hole_rect->anchored_position(), (engine::Vec2{120, -300}));
  EXPECT_EQ(hole_rect->size_delta, (engine::Vec2{400, 180}));

  // These fields are only read by on_edit, so five frames must leave the pieces and the hole as
  // they were.
  mask->RaycastTarget = false;
  mask->MaskColor = engine::Color{1, 0, 0, 1};
  mask->HoleScale = {10, 10};
  w.step(5);
  EXPECT_TRUE(pieces[3]->raycast_target);
  EXPECT_EQ(pieces[3]->color, tint);
  EXPECT_EQ(hole_rect->size_delta, (engine::Vec2{400, 180}));

  mask->on_edit();  // and the touch flag is passed on both ways
  EXPECT_FALSE(pieces[0]->raycast_target);
  EXPECT_FALSE(pieces[4]->raycast_target);
}

}  // namespace
