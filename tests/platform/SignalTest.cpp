// The one multicast event: order, taking back the last equal listener, raising over the listeners a
// raise began with, and listeners (and tweens and routines) that end with their owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Signal.h"
#include "platform/Tween.h"

namespace {

using engine_test::EngineTest;
using Strings = std::vector<std::string>;

class Owner : public engine::Component {};

class SignalTest : public EngineTest {
 public:
  engine::GameObject* a = nullptr;
  engine::GameObject* b = nullptr;
  Owner* owner_a = nullptr;
  Owner* owner_b = nullptr;
  void SetUp() override {
    load([&](engine::Scene& s) {
      a = &s.create_object("A");
      b = &s.create_object("B");
      owner_a = &a->add_component<Owner>();
      owner_b = &b->add_component<Owner>();
    });
  }
  // Destroys an object and steps the frame that carries the destruction out.
  void kill(engine::GameObject& o) {
    engine.destroy(o);
    step();
  }
};

TEST(Signal, RemoveLastTakesOutTheLastListenerWithTheSameTargetAndOperation) {
  engine::Signal<> s;
  Strings ran;
  int a = 0, b = 0;  // two targets that are not objects
  s.add({&a, "Go"}, [&] { ran.push_back("a.Go#1"); }, nullptr);
  s.add({&b, "Go"}, [&] { ran.push_back("b.Go"); }, nullptr);
  s.add({&a, "Stop"}, [&] { ran.push_back("a.Stop"); }, nullptr);
  s.add({&a, "Go"}, [&] { ran.push_back("a.Go#2"); }, nullptr);

  EXPECT_FALSE(s.remove_last(&b, "Stop"));  // no such pair: the list is untouched
  EXPECT_TRUE(s.remove_last(&a, "Go"));
  s.raise();
  EXPECT_EQ(ran, (Strings{"a.Go#1", "b.Go", "a.Stop"}));

  ran.clear();
  EXPECT_TRUE(s.remove_last(&a, "Go"));
  EXPECT_FALSE(s.remove_last(&a, "Go"));
  s.raise();
  EXPECT_EQ(ran, (Strings{"b.Go", "a.Stop"}));
}

TEST(Signal, ARaiseRunsTheListenersItBeganWith) {
  engine::Signal<> s;
  Strings ran;
  int self = 0, late = 0, victim = 0;
  s.add({&self, "First"}, [&] {
    ran.push_back("first");
    s.add({&late, "Late"}, [&] { ran.push_back("late"); }, nullptr);
    s.remove_last(&victim, "Victim");
  }, nullptr);
  s.add({&victim, "Victim"}, [&] { ran.push_back("victim"); }, nullptr);

  s.raise();
  EXPECT_EQ(ran, (Strings{"first", "victim"}));  // taken out during the raise, still run by it
  ran.clear();
  s.raise();
  EXPECT_EQ(ran, (Strings{"first", "late"}));  // added during the first raise, run from the next
  EXPECT_EQ(s.count(&late, "Late"), 2u);
  EXPECT_EQ(s.count(&victim, "Victim"), 0u);
}

TEST(Signal, EveryListenerGetsTheSameArgument) {
  engine::Signal<const std::string&> s;
  Strings got;
  s.add([&](const std::string& t) { got.push_back("x:" + t); });
  s.add([&](const std::string& t) { got.push_back("y:" + t); });
  s.raise("Player");
  EXPECT_EQ(got, (Strings{"x:Player", "y:Player"}));
}

TEST_F(SignalTest, AListenerTiedToAnOwnerIsRemovedWhenTheOwnerDies) {
  engine::Signal<> s;
  Strings ran;
  s.add(*owner_a, [&] { ran.push_back("a"); }, "A");
  s.add(*b, [&] { ran.push_back("b"); }, "B");  // a scene object can own a listener too
  s.add([&] { ran.push_back("free"); });
  s.raise();
  EXPECT_EQ(ran, (Strings{"a", "b", "free"}));
  EXPECT_EQ(s.count(owner_a, "A"), 1u);

  kill(*a);  // takes its component with it
  ran.clear();
  EXPECT_EQ(s.size(), 2u);
  EXPECT_EQ(s.count(owner_a, "A"), 0u);
  EXPECT_FALSE(s.remove_last(owner_a, "A")) << "a dead listener is no longer there to take out";
  s.raise();
  EXPECT_EQ(ran, (Strings{"b", "free"}));

  kill(*b);
  ran.clear();
  s.raise();
  EXPECT_EQ(ran, (Strings{"free"}));
  EXPECT_FALSE(s.empty());
}

TEST(Signal, AnOwnerThatDiesDuringARaiseMissesTheRestOfIt) {
  engine::Signal<> s;
  Strings ran;
  auto* doomed = new engine::Object();
  engine::Object survivor;
  s.add([&] {
    ran.push_back("first");
    delete doomed;
  });
  s.add(*doomed, [&] { ran.push_back("doomed"); });
  s.add(survivor, [&] { ran.push_back("survivor"); });
  s.raise();
  EXPECT_EQ(ran, (Strings{"first", "survivor"}));
  EXPECT_EQ(s.size(), 2u);
}

TEST(Signal, AListenerMayEndTheObjectThatHoldsTheSignal) {
  // The holder goes first; the raise goes on over its own copy of the listeners.
  auto* held = new engine::Signal<>();
  Strings ran;
  held->add([&] {
    ran.push_back("ends it");
    delete held;
  });
  held->add([&] { ran.push_back("still runs"); });
  held->raise();
  EXPECT_EQ(ran, (Strings{"ends it", "still runs"}));
}

TEST_F(SignalTest, ATweenTiedToAnOwnerEndsSilentlyWithIt) {
  int updates = 0, completions = 0;
  engine.tweens().move(*b, {1, 0, 0}, 1.0f).tie_to(*owner_a).on_update([&] { ++updates; }).on_complete([&] {
    ++completions;
  });
  step(3);
  EXPECT_EQ(updates, 3);
  kill(*a);
  int seen = updates;
  step(80);
  EXPECT_EQ(updates, seen) << "no update after the owner is gone";
  EXPECT_EQ(completions, 0);
  EXPECT_LT(b->transform().position().x, 1.0f) << "the target stopped where it was";
  EXPECT_EQ(engine.tweens().count_for(*b), 0);
}

engine::Routine Ticks(int& ticks) {
  for (;;) {
    ++ticks;
    co_await engine::next_frame();
  }
}

TEST_F(SignalTest, ARoutineTiedToAnOwnerEndsWithItWhileItsHostLivesOn) {
  int ticks = 0;
  engine::RoutineHandle h = owner_b->start_routine(Ticks(ticks), *a);
  EXPECT_EQ(h.host, owner_b->instance_id());
  step(2);
  EXPECT_EQ(ticks, 3) << "the first step inside the start, then one a frame";
  kill(*a);
  EXPECT_FALSE(engine.routine_running(h));
  int seen = ticks;
  step(2);
  EXPECT_EQ(ticks, seen) << "not resumed once its owner was gone";
  EXPECT_TRUE(owner_b->is_active_and_enabled());
}

}  // namespace
