// The idle animations: spin rate and axis, the pulse's phase length and its restart drift, the bob's
// range, turning to face the camera and the spin-versus-face conflict.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TutorialTestSupport.h"
#include "platform/Render.h"
#include "tutorial/TutorialModule_Arrow.h"
#include "tutorial/TweenData.h"

namespace {

using namespace tutorial_test;
using Strings = std::vector<std::string>;

// An arrow that never moves by itself, animating a child object.
struct Rig {
  World w;
  TS::TutorialModule_Arrow* module = nullptr;
  engine::GameObject* obj = nullptr;

  explicit Rig(std::function<void(TS::TweenData&, engine::GameObject&)> setup) {
    w.load([&](engine::Scene& s) {
      add_manager(s);
      auto& cam = s.create_object("Camera");
      cam.add_component<engine::Camera>();
      cam.transform().set_position({0, 0, -10});
      auto& holder = s.create_object("Arrow");
      obj = &s.create_object("Shape", &holder);
      module = &holder.add_component<TS::TutorialModule_Arrow>();
      module->ArrowType = TS::ArrowMovementType::Static;
      module->TweenData.Obj = obj;
      setup(module->TweenData, *obj);
      holder.set_active(false);
    });
    w.step();
    module->game_object().set_active(true);
  }
};

TEST(TweenData, SpinTurnsAboutTheObjectsOwnUpAtSpeedTurnsPerSecond) {
  struct Case {
    float speed;
    float degrees_in_half_a_second;
  };
  for (Case c : {Case{0.5f, 90}, Case{0.25f, 45}, Case{0, 0}}) {
    SCOPED_TRACE("speed " + std::to_string(c.speed));
    Rig rig([&](TS::TweenData& d, engine::GameObject& o) {
      d.rotate = true;
      d.Speed = c.speed;
      o.transform().set_local_euler({0, 0, 30});  // tilted: the spin axis tilts with it
    });
    engine::Transform& t = rig.obj->transform();
    engine::Vec3 up_before = t.up();
    rig.w.step(10);
    engine::Quat before = t.rotation();
    rig.w.step(30);
    EXPECT_NEAR(engine::angle_between(before, t.rotation()), c.degrees_in_half_a_second, 0.05f);
    EXPECT_NEAR(engine::dot(t.up(), up_before), 1.0f, 1e-4f);
  }
}

TEST(TweenData, PulsePhasesLastAboutASecondAndARestartShrinksTheRest) {
  Rig rig([](TS::TweenData& d, engine::GameObject&) {
    d.scale = true;
    d.Speed = 10;  // a share big enough to get close to each goal, never quite there
  });
  std::vector<float> xs{rig.obj->transform().local_scale().x};
  for (int i = 0; i < 125; ++i) {
    rig.w.step();
    xs.push_back(rig.obj->transform().local_scale().x);
  }
  auto lowest = std::min_element(xs.begin(), xs.end()) - xs.begin();
  EXPECT_NEAR(static_cast<double>(lowest), 60, 1);  // the shrink phase: one second
  EXPECT_GT(xs[static_cast<std::size_t>(lowest)], 0.5f);
  EXPECT_LT(xs[static_cast<std::size_t>(lowest)], 0.55f);
  EXPECT_GT(xs[121], 0.97f);  // grown back after the second phase

  // A restart while shrinking takes the shrunk size as the new rest.
  rig.w.step(30);
  float shrunk = rig.obj->transform().local_scale().x;
  ASSERT_LT(shrunk, 0.9f);
  rig.module->ActiveTheModule();
  float highest = 0;
  for (int i = 0; i < 240; ++i) {
    rig.w.step();
    highest = std::max(highest, rig.obj->transform().local_scale().x);
  }
  EXPECT_LE(highest, shrunk + 1e-4f);
}

TEST(TweenData, BobGlidesToTheParentsAxisAndSwingsBetweenZeroAndTheStartPlusAHalf) {
  struct Case {
    float start_y;
    float low, high;
  };
  // A start at -0.5 or lower gives no room to swing: the height holds at 0.
  for (Case c : {Case{2, 0, 2.5f}, Case{0, 0, 0.5f}, Case{-0.5f, 0, 0}, Case{-3, 0, 0}}) {
    SCOPED_TRACE("start height " + std::to_string(c.start_y));
    Rig rig([&](TS::TweenData& d, engine::GameObject& o) {
      d.yoyo = true;
      d.Speed = 0.5f;  // slow enough for the glide to keep up with the swing
      o.transform().set_local_position({4, c.start_y, -3});
    });
    rig.w.step(300);
    float lo = 1e9f, hi = -1e9f;
    engine::Vec3 p;
    for (int i = 0; i < 600; ++i) {  // one whole swing at the lowest start, more above it
      rig.w.step();
      p = rig.obj->transform().local_position();
      lo = std::min(lo, p.y);
      hi = std::max(hi, p.y);
    }
    EXPECT_NEAR(p.x, 0, 1e-3f);
    EXPECT_NEAR(p.z, 0, 1e-3f);
    EXPECT_NEAR(lo, c.low, 0.08f);
    EXPECT_NEAR(hi, c.high, 0.08f);
  }
}

TEST(TweenData, FacingTheCameraTurnsTheObjectTowardsIt) {
  Rig rig([](TS::TweenData& d, engine::GameObject& o) {
    d.lookAtCamera = true;
    d.Speed = 5;
    o.transform().set_position({3, 0, 0});
  });
  rig.w.step(300);
  engine::Vec3 to_camera = engine::normalized(engine::Vec3{0, 0, -10} - rig.obj->transform().position());
  EXPECT_GT(engine::dot(rig.obj->transform().forward(), to_camera), 0.999f);
  EXPECT_TRUE(rig.w.errors().empty());
}

TEST(TweenData, FacingTheCameraGivesWayToSpinWithAnErrorAtEveryStart) {
  Rig rig([](TS::TweenData& d, engine::GameObject&) {
    d.lookAtCamera = true;
    d.rotate = true;
  });
  rig.w.step(5);
  rig.module->ActiveTheModule();
  rig.w.step(5);
  EXPECT_EQ(rig.w.errors(), Strings(2, "Error: Shape: LookAt mode will not work because rotate mode is on"));
  EXPECT_EQ(rig.w.engine.routine_count(), 1u);  // the spin alone
}

TEST(TweenData, WithEveryFlagOffAnimationOnlyStopsWhatRan) {
  Rig rig([](TS::TweenData& d, engine::GameObject&) {
    d.rotate = d.scale = d.yoyo = true;
  });
  rig.w.step(2);
  ASSERT_EQ(rig.w.engine.routine_count(), 3u);
  auto& d = rig.module->TweenData;
  d.rotate = d.scale = d.yoyo = false;
  d.TweenAnimation(*rig.module);
  EXPECT_EQ(rig.w.engine.routine_count(), 0u);
  engine::Quat q = rig.obj->transform().rotation();
  rig.w.step(10);
  EXPECT_EQ(rig.obj->transform().rotation(), q);
}

}  // namespace
