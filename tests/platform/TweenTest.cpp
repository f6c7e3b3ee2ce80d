// Tweens: durations in frames, the default ease, start delays, callbacks, kill without
// completion, each kind of tween (move, local height, scale, rotate with a full turn, fade), and
// tweens whose target goes away.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Tween.h"
#include "platform/UI.h"

namespace {

using engine::Vec3;
using engine_test::EngineTest;

class TweenTest : public EngineTest {
 public:
  engine::GameObject* obj = nullptr;
  engine::GameObject* parent = nullptr;
  engine::Image* image = nullptr;

  void SetUp() override {
    load([this](engine::Scene& s) {
      parent = &s.create_object("Parent");
      parent->transform().set_local_position({10, 20, 30});
      obj = &s.create_object("Obj", parent);
      image = &s.create_object("Panel").add_component<engine::Image>();
      image->color = engine::Color(0.2f, 0.4f, 0.6f, 1.0f);
    });
    step();
  }
  engine::TweenManager& tweens() { return engine.tweens(); }
};

TEST_F(TweenTest, ATweenCompletesInTheFrameItsDurationIsReached) {
  // A tween made between frames advances from the next frame on, so a tween of d seconds takes
  // d * fps frames, long ones included: the float clock must not push completion a frame late.
  for (int fps : {60, 50}) {
    for (float d : {0.1f, 0.2f, 0.5f, 1.0f, 2.0f, 5.0f}) {
      SCOPED_TRACE("duration " + std::to_string(d) + " at " + std::to_string(fps) + " fps");
      const float dt = 1.0f / static_cast<float>(fps);
      obj->transform().set_position({0, 0, 0});
      int updates = 0, completes = 0;
      uint64_t start = engine.frame(), completed_at = 0;
      Vec3 at_complete{};
      tweens().move(*obj, {4, 0, 0}, d).on_update([&] { ++updates; }).on_complete([&] {
        ++completes;
        completed_at = engine.frame();
        at_complete = obj->transform().position();
      });
      ASSERT_GT(step_until(
                    400, [&] { return completes > 0; }, dt),
                0);
      step(3, dt);
      EXPECT_EQ(completes, 1);
      EXPECT_EQ(completed_at - start, static_cast<uint64_t>(std::lround(d * fps)));
      EXPECT_EQ(updates, std::lround(d * fps));
      EXPECT_FLOAT_EQ(at_complete.x, 4.0f);
      EXPECT_EQ(tweens().size(), 0u);
    }
  }
}

TEST_F(TweenTest, TheDefaultEaseIsOutQuadratic) {
  // Sampled at quarters of a one-second move from 0 to 1; a linear tween alongside for contrast.
  auto& lin = engine.scene()->create_object("Linear");
  obj->transform().set_position({0, 0, 0});
  tweens().move(*obj, {1, 0, 0}, 1.0f);
  tweens().move(lin, {1, 0, 0}, 1.0f).set_ease(engine::Ease::Linear);
  struct Sample {
    int frame;
    float eased, linear;
  };
  const Sample samples[] = {{15, 0.4375f, 0.25f}, {30, 0.75f, 0.5f}, {45, 0.9375f, 0.75f}, {60, 1.0f, 1.0f}};
  int done = 0;
  for (const Sample& s : samples) {
    step(s.frame - done);
    done = s.frame;
    EXPECT_NEAR(obj->transform().position().x, s.eased, 1e-4) << "frame " << s.frame;
    EXPECT_NEAR(lin.transform().position().x, s.linear, 1e-4) << "frame " << s.frame;
  }
}

TEST_F(TweenTest, AStartDelayHoldsTheTweenAndItStartsFromWhereTheTargetIsThen) {
  obj->transform().set_position({0, 0, 0});
  int updates = 0;
  bool completed = false;
  tweens().move(*obj, {1, 0, 0}, 0.1f).set_delay(0.2f).on_update([&] { ++updates; }).on_complete([&] {
    completed = true;
  });
  step(6);
  // Someone else moves the object during the delay; the tween picks it up from there.
  obj->transform().set_position({-3, 0, 0});
  step(5);
  EXPECT_EQ(updates, 0);
  EXPECT_FLOAT_EQ(obj->transform().position().x, -3.0f);
  step();  // 0.2 s: the tween starts
  EXPECT_EQ(updates, 1);
  EXPECT_FLOAT_EQ(obj->transform().position().x, -3.0f);
  step(3);  // halfway through the move
  EXPECT_NEAR(obj->transform().position().x, -3.0f + 4.0f * 0.75f, 1e-4);
  EXPECT_FALSE(completed);
  step(3);
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(obj->transform().position().x, 1.0f);
}

TEST_F(TweenTest, CallbacksSeeTheValueOfTheirFrameAndCompletionComesLast) {
  obj->transform().set_position({0, 0, 0});
  std::vector<std::pair<std::string, float>> calls;
  tweens()
      .move(*obj, {0, 0, 2}, 0.05f)
      .on_update([&] {
        calls.push_back({"update", obj->transform().position().z});
      })
      .on_complete([&] {
        calls.push_back({"complete", obj->transform().position().z});
      });
  step(5);
  // Out-quad after one and two of its three frames: 5/9 and 8/9 of the way.
  const std::pair<std::string, float> expected[] = {
      {"update", 2 * 5.0f / 9}, {"update", 2 * 8.0f / 9}, {"update", 2.0f}, {"complete", 2.0f}};
  ASSERT_EQ(calls.size(), std::size(expected));
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].first, expected[i].first) << i;
    EXPECT_NEAR(calls[i].second, expected[i].second, 1e-5) << i;
  }
}

TEST_F(TweenTest, KillStopsATargetsTweensWithoutCompletingThem) {
  auto& bystander = engine.scene()->create_object("Bystander");
  obj->transform().set_position({0, 0, 0});
  int completes = 0, bystander_completes = 0;
  tweens().move(*obj, {1, 0, 0}, 0.5f).on_complete([&] { ++completes; });
  tweens().scale(*obj, {3, 3, 3}, 0.5f).on_complete([&] { ++completes; });
  tweens().move(bystander, {1, 0, 0}, 0.5f).on_complete([&] { ++bystander_completes; });
  step(15);
  Vec3 mid = obj->transform().position();
  EXPECT_EQ(tweens().count_for(*obj), 2);
  EXPECT_EQ(tweens().kill(*obj), 2);
  EXPECT_EQ(tweens().count_for(*obj), 0);
  step(30);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(bystander_completes, 1);
  EXPECT_EQ(obj->transform().position(), mid);
  EXPECT_EQ(tweens().kill(*obj), 0);
}

// Callbacks are kept inside the tween when they are small and on the heap when not: either way
// the one made is the one run, and what it holds is let go when its tween ends, run or killed.
TEST_F(TweenTest, SmallAndLargeCallbacksRunOnceAndLetGoOfWhatTheyHold) {
  struct Big {
    double payload[16];  // more than a tween keeps in place
  };
  auto held = std::make_shared<int>(0);
  auto& other = engine.scene()->create_object("Other");
  Big big{};
  big.payload[15] = 2;
  int small_done = 0;
  double big_seen = 0;
  tweens().move(*obj, {1, 0, 0}, 0.1f).on_update([held] { ++*held; }).on_complete([&small_done, held] {
    ++small_done;
  });
  tweens().scale(*obj, {2, 2, 2}, 0.1f).on_complete([&big_seen, big, held] { big_seen = big.payload[15]; });
  tweens().move(other, {1, 0, 0}, 1.0f).on_complete([big, held] { ADD_FAILURE() << "a killed tween completed, " << big.payload[15]; });
  EXPECT_EQ(held.use_count(), 5);
  step(3);
  EXPECT_EQ(tweens().kill(other), 1);
  step(10);
  EXPECT_EQ(small_done, 1);
  EXPECT_EQ(big_seen, 2);
  EXPECT_EQ(*held, 6) << "one update a frame for six frames";
  EXPECT_EQ(held.use_count(), 1) << "every callback let go when its tween ended";
}

TEST_F(TweenTest, KillFromInsideItsOwnUpdateSkipsTheCompletion) {
  int updates = 0, completes = 0;
  tweens()
      .move(*obj, {1, 0, 0}, 0.05f)
      .on_update([&] {
        if (++updates == 3) tweens().kill(*obj);
      })
      .on_complete([&] { ++completes; });
  step(5);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(completes, 0);
}

TEST_F(TweenTest, EachKindOfTweenDrivesItsOwnProperty) {
  obj->transform().set_local_position({1, 2, 3});
  obj->transform().set_local_scale({1, 1, 1});
  tweens().local_move_y(*obj, -1.0f, 0.25f);
  tweens().scale(*obj, {2, 0.5f, 3}, 0.25f);
  tweens().rotate(*obj, {0, 90, 0}, 0.25f);
  tweens().fade(*image, 0.0f, 0.25f);
  step(7);
  // Partway: every property between its ends.
  EXPECT_GT(obj->transform().local_position().y, -1.0f);
  EXPECT_LT(obj->transform().local_position().y, 2.0f);
  EXPECT_GT(image->color.a, 0.0f);
  EXPECT_LT(image->color.a, 1.0f);
  step(8);
  EXPECT_EQ(obj->transform().local_position(), Vec3(1, -1, 3));  // only the local height moved
  EXPECT_EQ(obj->transform().position(), Vec3(11, 19, 33));
  EXPECT_EQ(obj->transform().local_scale(), Vec3(2, 0.5f, 3));
  EXPECT_LT(engine::angle_between(obj->transform().local_rotation(), engine::Quat::euler({0, 90, 0})), 0.01f);
  EXPECT_FLOAT_EQ(image->color.a, 0.0f);
  // A fade leaves the colour alone.
  EXPECT_FLOAT_EQ(image->color.r, 0.2f);
  EXPECT_FLOAT_EQ(image->color.g, 0.4f);
  EXPECT_FLOAT_EQ(image->color.b, 0.6f);
}

TEST_F(TweenTest, AMoveTweenReachesItsWorldTargetUnderAParent) {
  tweens().move(*obj, {1, 1, 1}, 0.1f);
  step(6);
  Vec3 p = obj->transform().position();
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, 1, 1e-4);
  EXPECT_NEAR(p.z, 1, 1e-4);
}

TEST_F(TweenTest, AFullTurnRotationTurnsAllTheWayRoundAndAShortestOneDoesNot) {
  // The yaw of the object's forward axis, summed frame by frame, tells how far it really turned.
  auto yaw = [](const engine::GameObject& o) {
    Vec3 f = o.transform().forward();
    return std::atan2(f.x, f.z) * engine::kRadToDeg;
  };
  struct Case {
    Vec3 from, to;
    engine::RotateMode mode;
    float turned;
  };
  const Case cases[] = {
      {{15, 0, 0}, {15, 360, 0}, engine::RotateMode::FullTurn, 360},
      {{0, 0, 0}, {0, 360, 0}, engine::RotateMode::FullTurn, 360},
      {{30, 0, 0}, {30, 360, 0}, engine::RotateMode::FullTurn, 360},
      {{15, 0, 0}, {15, 360, 0}, engine::RotateMode::Shortest, 0},
      {{0, 0, 0}, {0, 90, 0}, engine::RotateMode::Shortest, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from y " + std::to_string(c.from.y) + " x " + std::to_string(c.from.x) + " to y " +
                 std::to_string(c.to.y) + (c.mode == engine::RotateMode::FullTurn ? " full turn" : " shortest"));
    obj->transform().set_local_euler(c.from);
    engine::Quat start = obj->transform().local_rotation();
    bool done = false;
    tweens().rotate(*obj, c.to, 1.0f, c.mode).on_complete([&] { done = true; });
    float turned = 0, last = yaw(*obj);
    float pitch_drift = 0;
    while (!done) {
      step();
      float now = yaw(*obj), d = now - last;
      if (d > 180) d -= 360;
      if (d < -180) d += 360;
      ASSERT_LT(std::fabs(d), 90.0f) << "a jump instead of a turn";
      turned += d;
      last = now;
      pitch_drift = std::max(pitch_drift, std::fabs(obj->transform().forward().y - (start * Vec3::forward()).y));
    }
    EXPECT_NEAR(turned, c.turned, 0.5f);
    EXPECT_LT(pitch_drift, 1e-3f) << "the tilt changed while turning";
    EXPECT_LT(engine::angle_between(obj->transform().local_rotation(), engine::Quat::euler(c.to)), 0.05f);
  }
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedEndsSilently) {
  struct Case {
    const char* how;
    float delay;
  };
  for (const Case& c : {Case{"while running", 0.0f}, Case{"during its start delay", 0.5f}}) {
    SCOPED_TRACE(c.how);
    engine.load_scene("T");
    step();
    int updates = 0, completes = 0;
    tweens().move(*obj, {1, 0, 0}, 0.5f).set_delay(c.delay).on_update([&] { ++updates; }).on_complete([&] {
      ++completes;
    });
    tweens().fade(*image, 0, 0.5f).set_delay(c.delay).on_update([&] { ++updates; }).on_complete([&] { ++completes; });
    step(5);
    engine.destroy(*parent);  // takes obj with it
    engine.destroy(*image);   // the image alone; its object stays
    step();                   // destruction at the end of this frame
    int at_destroy = updates;
    step(60);
    EXPECT_EQ(updates, at_destroy);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(tweens().size(), 0u);
  }
}

TEST_F(TweenTest, ACompletionMayStartTheNextTweenOnTheSameTarget) {
  obj->transform().set_position({0, 0, 0});
  bool second_done = false;
  tweens().move(*obj, {1, 0, 0}, 0.05f).on_complete([&] {
    tweens().move(*obj, {1, 5, 0}, 0.05f).on_complete([&] { second_done = true; });
  });
  step(3);
  EXPECT_FLOAT_EQ(obj->transform().position().x, 1.0f);
  EXPECT_FLOAT_EQ(obj->transform().position().y, 0.0f);
  step(3);
  EXPECT_TRUE(second_done);
  EXPECT_FLOAT_EQ(obj->transform().position().y, 5.0f);
}

TEST_F(TweenTest, ManyTargetsKeepTheirOwnTweensWhileOthersEndAndNewOnesAreMade) {
  // Tweens of several targets made in turn, short ones ending among long ones: each target's
  // count and kill stay its own, and a tween made after others ended starts clean (no start
  // delay, ease or callbacks of an earlier one).
  std::vector<engine::GameObject*> targets;
  for (int i = 0; i < 6; ++i) targets.push_back(&engine.scene()->create_object("T" + std::to_string(i)));
  int completes = 0;
  for (int round = 0; round < 3; ++round)
    for (std::size_t i = 0; i < targets.size(); ++i) {
      float d = (i + static_cast<std::size_t>(round)) % 2 == 0 ? 0.05f : 1.0f;
      tweens().move(*targets[i], {1, 0, 0}, d).set_delay(0.01f).set_ease(engine::Ease::Linear).on_complete([&] {
        ++completes;
      });
    }
  step(10);
  EXPECT_EQ(completes, 9);  // the short ones
  for (std::size_t i = 0; i < targets.size(); ++i) EXPECT_EQ(tweens().count_for(*targets[i]), i % 2 == 0 ? 1 : 2) << i;
  EXPECT_EQ(tweens().kill(*targets[1]), 2);
  EXPECT_EQ(tweens().kill(*targets[1]), 0);
  EXPECT_EQ(tweens().count_for(*targets[2]), 1);
  step();
  EXPECT_EQ(tweens().size(), 7u);

  engine::GameObject& fresh = *targets[1];
  fresh.transform().set_position({0, 0, 0});
  std::vector<float> xs;
  tweens().move(fresh, {1, 0, 0}, 4 * engine_test::kDt).on_update([&] { xs.push_back(fresh.transform().position().x); });
  step(5);
  EXPECT_EQ(completes, 9);
  ASSERT_EQ(xs.size(), 4u);  // no start delay: moving from the first frame on
  EXPECT_NEAR(xs[0], 1 - 0.75f * 0.75f, 1e-4);  // eased out, not linear
  EXPECT_FLOAT_EQ(xs[3], 1.0f);
  EXPECT_EQ(tweens().count_for(fresh), 0);
}

TEST_F(TweenTest, TargetsTweenedAgainAndAgainOrOnlyOnceKeepTheirCounts) {
  // Thousands of targets tweened once and done, while a few are tweened over and over: the
  // bookkeeping of targets with no tween running is dropped at some point, and nothing of it
  // shows.
  std::vector<engine::GameObject*> once, again;
  for (int i = 0; i < 3000; ++i) once.push_back(&engine.scene()->create_object("Once" + std::to_string(i)));
  for (int i = 0; i < 3; ++i) again.push_back(&engine.scene()->create_object("Again" + std::to_string(i)));
  int completes = 0;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 1000; ++i)
      tweens().scale(*once[static_cast<std::size_t>(round % 3 * 1000 + i)], {2, 2, 2}, engine_test::kDt);
    for (auto* o : again) tweens().move(*o, {1, 0, 0}, 10.0f).on_complete([&] { ++completes; });
    EXPECT_EQ(tweens().count_for(*again[0]), round + 1);
    step(2);
    EXPECT_EQ(tweens().size(), again.size() * static_cast<std::size_t>(round + 1));
    EXPECT_EQ(tweens().count_for(*once[static_cast<std::size_t>(round % 3 * 1000)]), 0);
    EXPECT_EQ(tweens().kill(*once[0]), 0);
  }
  EXPECT_EQ(tweens().kill(*again[1]), 4);
  EXPECT_EQ(tweens().count_for(*again[1]), 0);
  EXPECT_EQ(tweens().count_for(*again[2]), 4);
  step();
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(tweens().size(), 8u);
}

// Tweens are filed by their target's id slot. A slot is handed out again once its object is
// gone, possibly before that object's tweens are let go (they go at the next update): the new
// object's tweens must stay its own, and the old ones must go without touching them.
TEST_F(TweenTest, ANewObjectInTheIdSlotOfAGoneOneKeepsItsOwnTweens) {
  engine::Scene& s = *engine.scene();
  auto& gone = s.create_object("Gone");
  const uint64_t gone_id = gone.instance_id();
  int gone_completes = 0, completes = 0;
  tweens().move(gone, {1, 0, 0}, 0.5f).on_complete([&] { ++gone_completes; });
  tweens().scale(gone, {2, 2, 2}, 0.5f);
  engine.destroy(gone);
  const std::size_t before = tweens().size();
  step();  // destroyed at the end of this frame; its tweens are still filed
  ASSERT_EQ(tweens().size(), before);
  auto& fresh = s.create_object("Fresh");
  ASSERT_EQ(engine::id_slot(fresh.instance_id()), engine::id_slot(gone_id)) << "the slot was not handed out again";
  tweens().move(fresh, {1, 0, 0}, 0.1f).on_complete([&] { ++completes; });
  tweens().scale(fresh, {3, 3, 3}, 1.0f);
  EXPECT_EQ(tweens().count_for(fresh), 2);
  step();  // the gone object's tweens end silently here
  EXPECT_EQ(tweens().size(), before - 2 + 2);
  EXPECT_EQ(tweens().count_for(fresh), 2);
  step(6);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(tweens().count_for(fresh), 1);
  EXPECT_EQ(tweens().kill(fresh), 1);
  step();
  EXPECT_EQ(tweens().count_for(fresh), 0);
  EXPECT_EQ(gone_completes, 0);
  auto& later = s.create_object("Later");
  tweens().move(later, {1, 0, 0}, 0.1f);
  EXPECT_EQ(tweens().count_for(later), 1);
}

TEST_F(TweenTest, ALoadedSceneStartsWithNoTweens) {
  int calls = 0;
  tweens().move(*obj, {1, 0, 0}, 0.5f).on_update([&] { ++calls; }).on_complete([&] { ++calls; });
  step(2);
  engine.load_scene("T");
  int before = calls;
  step(60);
  EXPECT_EQ(calls, before);
  EXPECT_EQ(tweens().size(), 0u);
}

}  // namespace
