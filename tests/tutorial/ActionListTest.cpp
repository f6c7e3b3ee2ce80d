// The framework's action lists: order, removal of the last equal call, and invocation over the
// calls held when it began.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TutorialTestSupport.h"
#include "tutorial/StandardAction.h"
#include "tutorial/StringAction.h"

namespace {

using namespace tutorial_test;
using Strings = std::vector<std::string>;

// Registers small lambdas that append to a vector or bump a counter, then invokes the list and
// compares what ran, and in which order. A call is identified by its target together with an
// operation name, so plain local variables serve as targets through their addresses. The later
// tests load a World with a tutorial manager and read the log it captures, because the manager's
// debug switch governs the static log call.
TEST(StandardAction, RemoveTakesOutTheLastCallWithTheSameTargetAndOperation) {
  TS::StandardAction list;
  Strings ran;
  int a = 0, b = 0;  // two targets
  list.Add(&a, "Go", [&] { ran.push_back("a.Go#1"); });
  list.Add(&b, "Go", [&] { ran.push_back("b.Go"); });
  list.Add(&a, "Stop", [&] { ran.push_back("a.Stop"); });
  list.Add(&a, "Go", [&] { ran.push_back("a.Go#2"); });

  EXPECT_FALSE(list.Remove(&b, "Stop"));  // no such pair: the list is untouched
  // Two calls match here, and the later one, a.Go#2, is taken out. The first keeps its place at
  // the head of the list.
  EXPECT_TRUE(list.Remove(&a, "Go"));
  list.Invoke();
  EXPECT_EQ(ran, (Strings{"a.Go#1", "b.Go", "a.Stop"}));

  ran.clear();
  EXPECT_TRUE(list.Remove(&a, "Go"));
  // The previous line removed the last a.Go, so there is nothing left to match and the result is
  // false.
  EXPECT_FALSE(list.Remove(&a, "Go"));
  list.Invoke();
  EXPECT_EQ(ran, (Strings{"b.Go", "a.Stop"}));
}

TEST(StandardAction, AnInvocationRunsTheCallsItBeganWith) {
  TS::StandardAction list;
  Strings ran;
  int self = 0, late = 0, victim = 0;
  list.Add(&self, "First", [&] {
    ran.push_back("first");
    // Changes the list while it is being invoked. The run in progress must neither pick up this
    // call nor lose the victim removed below.
    list.Add(&late, "Late", [&] { ran.push_back("late"); });
    list.Remove(&victim, "Victim");
  });
  list.Add(&victim, "Victim", [&] { ran.push_back("victim"); });

  list.Invoke();
  EXPECT_EQ(ran, (Strings{"first", "victim"}));  // removed during the run, still run this time
  ran.clear();
  list.Invoke();
  EXPECT_EQ(ran, (Strings{"first", "late"}));    // added during the first run, run from the next
  // First has run twice and added Late each time. Equal calls are not merged, and the second copy
  // waits for a third invocation.
  EXPECT_EQ(list.Count(&late, "Late"), 2u);
}

TEST(StandardAction, ACallWhoseOwnerIsGoneIsSkipped) {
  World w;
  engine::GameObject* obj = nullptr;
  w.load([&](engine::Scene& s) { obj = &s.create_object("Owner"); });
  auto& owner = obj->add_component<TS::TutorialEventTrigger>();
  TS::StandardAction list;
  int runs = 0;
  // Passing the component itself, not an address as above, ties the call to the owner's lifetime.
  list.Add(owner, "Count", [&] { ++runs; });
  list.Invoke();
  w.engine.destroy(*obj);
  // The destroyed object gets one engine step before the list is invoked again; the count must
  // then stay at 1.
  w.step();
  list.Invoke();
  EXPECT_EQ(runs, 1);
}

TEST(StringAction, EveryCallGetsTheSameString) {
  TS::StringAction list;
  Strings got;
  int x = 0, y = 0;
  list.Add(&x, "Tag", [&](const std::string& s) { got.push_back("x:" + s); });
  list.Add(&y, "Tag", [&](const std::string& s) { got.push_back("y:" + s); });
  list.Invoke("Player");
  EXPECT_EQ(got, (Strings{"x:Player", "y:Player"}));
}

// The log: the banner stands on its own line, then the message in its kind's colour; the level is
// the ordinary one for every kind.
TEST(DebugLog, EachKindWrapsTheMessageInItsColour) {
  struct Case {
    TS::DebugType type;
    const char* expected;
  };
  // None and the out-of-range value 9 both give an empty colour after the hash, so an unknown kind
  // still logs its message.
  const Case cases[] = {
      {TS::DebugType::None, "<color=#9F7FFF>QUENTARO TUTORIAL SYSTEM:</color>\n<color=#>hello</color>"},
      {TS::DebugType::Normal, "<color=#9F7FFF>QUENTARO TUTORIAL SYSTEM:</color>\n<color=#FFFFFF>hello</color>"},
      {TS::DebugType::Info, "<color=#9F7FFF>QUENTARO TUTORIAL SYSTEM:</color>\n<color=#00D2FF>hello</color>"},
      {TS::DebugType::Successful, "<color=#9F7FFF>QUENTARO TUTORIAL SYSTEM:</color>\n<color=#0EFF0B>hello</color>"},
      {TS::DebugType::Error, "<color=#9F7FFF>QUENTARO TUTORIAL SYSTEM:</color>\n<color=#FF4058>hello</color>"},
      {static_cast<TS::DebugType>(9), "<color=#9F7FFF>QUENTARO TUTORIAL SYSTEM:</color>\n<color=#>hello</color>"},
  };
  World w;
  TS::TutorialManager* m = nullptr;
  w.load([&](engine::Scene& s) { m = &add_manager(s); });
  for (const Case& c : cases) {
    std::size_t before = w.log.lines().size();
    TS::TutorialManager::DebugLog("hello", c.type);
    // Banner and message share one log entry despite the line break between them, so the count
    // grows by exactly one.
    ASSERT_EQ(w.log.lines().size(), before + 1);
    EXPECT_EQ(w.log.lines().back(), c.expected);
  }
  m->DebugMode = false;
  std::size_t before = w.log.lines().size();
  TS::TutorialManager::DebugLog("hello", TS::DebugType::Error);
  EXPECT_EQ(w.log.lines().size(), before);
}

TEST(DebugLog, DebugModeOffSilencesErrorsButChangesNothingElse) {
  World w;
  TS::Tutorial* t = nullptr;
  w.load([&](engine::Scene& s) {
    auto& m = add_manager(s);
    m.DebugMode = false;
    // Only the first trigger differs between the two stages: None for Bad, AutomaticRun for Good.
    // The tutorial must still get past Bad and complete, with no message logged.
    t = &add_tutorial(m.game_object(), "Quiet");
    add_stage(t->game_object(), "Bad", TS::TriggerType::None, TS::TriggerType::AutomaticRun);
    add_stage(t->game_object(), "Good", TS::TriggerType::AutomaticRun, TS::TriggerType::AutomaticRun);
  });
  w.step(30);
  EXPECT_TRUE(t->TutorialIsCompleted);
  EXPECT_TRUE(t->Stages[0]->StageIsCompleted);
  EXPECT_TRUE(w.messages().empty());
}

}  // namespace
