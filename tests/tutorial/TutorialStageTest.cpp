// Stages and their triggers: when automatic stages announce and complete, repeated and early
// triggers, the two None errors, an event trigger shared by neighbouring stages, tagged contacts
// through the physics step, and the distance check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TutorialTestSupport.h"
#include "platform/Physics.h"
#include "platform/UI.h"
#include "tutorial/CollisionListener.h"

namespace {

using namespace tutorial_test;
using Strings = std::vector<std::string>;
using TS::TriggerType;

// At 60 frames a second the announcement falls delay * 60 frames after frame 1, and one frame
// later for a zero delay: 1 s gives 1 + 60 = 61, 0.5 s gives 31, 0 gives 2. Completion does not
// wait for the announcement, so it is frame 4 in every case.
TEST(TutorialStageTiming, AutomaticStagesAnnounceAfterTheirDelayAndCompleteAfterAFixedPause) {
  struct Case {
    float delay;
    uint64_t started_frame, completed_frame;
  };
  // The manager wires the stage in frame 1.
  for (Case c : {Case{0, 2, 4}, Case{1, 61, 4}, Case{0.5f, 31, 4}}) {
    SCOPED_TRACE("delay " + std::to_string(c.delay));
    World w;
    std::vector<uint64_t> started, completed;
    // The number of log lines present when OnStageEnd runs. The entry just before that count must
    // be the completion line, which proves it is logged before the callbacks are called.
    std::size_t logged_before_end = 0;
    w.load([&](engine::Scene& s) {
      auto& t = add_tutorial(add_manager(s).game_object(), "T");
      auto& st = add_stage(t.game_object(), "Auto", TriggerType::AutomaticRun, TriggerType::AutomaticRun, c.delay);
      st.OnStageStart.add([&] { started.push_back(w.engine.frame()); });
      st.OnStageEnd.add([&] {
        completed.push_back(w.engine.frame());
        logged_before_end = w.messages().size();
      });
      // A following stage that stays open keeps the tutorial from completing, so no further
      // completion lines mix into the log compared below.
      add_held_stage(t.game_object(), "Next");
    });
    // Long enough to pass frame 61, the latest announcement, and to show that neither callback
    // runs a second time.
    w.step(90);
    EXPECT_EQ(started, std::vector<uint64_t>{c.started_frame});
    EXPECT_EQ(completed, std::vector<uint64_t>{c.completed_frame});
    auto msgs = w.messages();
    EXPECT_EQ(msgs.at(logged_before_end - 1), "Successful: Stage: Auto completed");  // the line comes first
    if (c.delay > 0) {  // completed (and the next stage begun) long before it is announced
      EXPECT_EQ(msgs, (Strings{"Successful: Stage: Auto completed", "Info: Stage: Next started", "Info: Stage: Auto started"}));
    }
  }
}

// The button's listener stays attached after the first click, so a stage that has started but not
// ended can be announced repeatedly. The end trigger is never called here, which keeps the stage
// open throughout.
TEST(TutorialStageTriggers, EveryClickOfTheStartButtonAnnouncesTheStageAgain) {
  World w;
  engine::Button* start = nullptr;
  TS::TutorialStage* st = nullptr;
  int announced = 0;
  w.load([&](engine::Scene& s) {
    start = &s.create_object("Go").add_component<engine::Button>();
    auto& t = add_tutorial(add_manager(s).game_object(), "T");
    st = &add_stage(t.game_object(), "Clicky", TriggerType::ButtonClick, TriggerType::Event);
    st->StartButtonTarget = start;
    st->EndEventTriggerTarget = &t.game_object().add_component<TS::TutorialEventTrigger>();
    st->OnStageStart.add([&] { ++announced; });
  });
  w.step(5);
  EXPECT_EQ(announced, 0);
  // Both clicks come before the next frame, and each must still lead to its own announcement
  // instead of being merged into one.
  start->click();
  start->click();
  w.step();
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(w.messages(), (Strings{"Info: Stage: Clicky started", "Info: Stage: Clicky started"}));
}

// The end of a stage is wired together with its start, so it can fire while the start button is
// still waiting. The button's listener survives that completion, and this is what lets the late
// click act on the tutorial again.
TEST(TutorialStageTriggers, AnEndBeforeTheStartLetsTheLateStartSkipAhead) {
  World w;
  engine::Button* start = nullptr;
  TS::Tutorial* t = nullptr;
  w.load([&](engine::Scene& s) {
    start = &s.create_object("Go").add_component<engine::Button>();
    t = &add_tutorial(add_manager(s).game_object(), "T");
    auto& first = add_stage(t->game_object(), "S0", TriggerType::ButtonClick, TriggerType::Event);
    first.StartButtonTarget = start;
    first.EndEventTriggerTarget = &t->game_object().add_component<TS::TutorialEventTrigger>();
    add_held_stage(t->game_object(), "S1");
    add_held_stage(t->game_object(), "S2");
  });
  w.step();
  // Ends S0 although its start button has not been clicked; S1 then begins as the next stage in
  // line.
  t->Stages[0]->EndEventTriggerTarget->CallMyEvent();
  w.step();
  EXPECT_EQ(w.messages(), (Strings{"Successful: Stage: S0 completed", "Info: Stage: S1 started"}));
  // S0's start now finds it done: no announcement, and the next stage in line (S2) begins while S1
  // still waits for its end.
  start->click();
  w.step();
  // Skips the two lines already checked above, so only what the late click caused is compared.
  EXPECT_EQ(w.messages_since(2), Strings{"Info: Stage: S2 started"});
  EXPECT_FALSE(t->Stages[1]->StageIsCompleted);
}

// An invalid type on one end is logged when the stage is wired, and the other end is wired all the
// same. NoStart therefore completes without being announced. For NoEnd the error comes before its
// start line, because the announcement is made in a later frame than the wiring.
TEST(TutorialStageTriggers, NoneIsReportedForEitherEndAndTheOtherEndStillWorks) {
  World w;
  auto [m, t] = load_one_tutorial(w, [](engine::GameObject& under) {
    add_stage(under, "NoStart", TriggerType::None, TriggerType::AutomaticRun);
    add_stage(under, "NoEnd", TriggerType::AutomaticRun, TriggerType::None);
  });
  w.step(60);
  EXPECT_EQ(w.messages(),
            (Strings{"Error: Stage: NoStart, Please select a Trigger Type for StageStartTrigger. ('None' is invalid for StartTrigger)",
                     "Successful: Stage: NoStart completed",
                     "Error: Stage: NoEnd, Please select a Trigger Type for StageEndTrigger. ('None' is invalid for EndTrigger)",
                     "Info: Stage: NoEnd started"}));
  EXPECT_FALSE(t->TutorialIsCompleted);  // waits for an outside completion
  // The arguments are indices counted from 0: tutorial 0, stage 1, which is NoEnd. It is the last
  // open stage, so completing it also completes the tutorial, without another frame.
  EXPECT_TRUE(m->CompleteTheTutorialStage(0, 1));
  EXPECT_TRUE(t->TutorialIsCompleted);
}

// Completing N wires N+1 onto the very trigger that is being called at that moment. A callback
// added during a call must wait for the next call, otherwise one event would both end N and start
// N+1.
TEST(TutorialStageTriggers, ASharedEventEndsOneStageThenStartsTheNextOnItsFollowingCall) {
  World w;
  TS::TutorialEventTrigger* shared = nullptr;
  TS::Tutorial* t = nullptr;
  w.load([&](engine::Scene& s) {
    t = &add_tutorial(add_manager(s).game_object(), "T");
    shared = &s.create_object("Shared").add_component<TS::TutorialEventTrigger>();
    auto& n = add_stage(t->game_object(), "N", TriggerType::AutomaticRun, TriggerType::Event);
    n.EndEventTriggerTarget = shared;
    auto& n1 = add_stage(t->game_object(), "N+1", TriggerType::Event, TriggerType::Event);
    n1.StartEventTriggerTarget = shared;
    // N+1 ends on a trigger of its own, so the second shared call can only start it.
    n1.EndEventTriggerTarget = &t->game_object().add_component<TS::TutorialEventTrigger>();
  });
  w.step(2);
  shared->CallMyEvent();
  // Two frames leave time for a wrongly triggered announcement of N+1 to show up in the log.
  w.step(2);
  // N+1 was wired during that call and is not run by it.
  EXPECT_EQ(w.messages(), (Strings{"Info: Stage: N started", "Successful: Stage: N completed"}));
  shared->CallMyEvent();
  w.step();
  EXPECT_EQ(w.messages().back(), "Info: Stage: N+1 started");
}

// A goal box the stage watches, and a mover pushed onto it by the physics step. The mover is a
// child collider, optionally under a parent that carries the physics body, so the two tags that a
// contact may report can differ.
struct ContactCase {
  const char* what;
  bool two_d;
  bool is_trigger;
  std::string body_tag;      // "" : the mover has no parent body
  std::string collider_tag;
  // Whether moving onto the goal must complete the stage, whose target tag is "Player".
  bool fires;
};

// A solid contact reports the object with the physics body when there is one, otherwise the
// collider's own object; a trigger contact reports the collider's object in both cases. With body
// "Enemy" and collider "Player" the solid contact therefore does not fire, while the trigger
// contact does. The comparison is exact, so "player" and "Player1" fail.
TEST(TutorialColliderTrigger, OnlyTheExactTagOfTheReportedPartyFires) {
  const ContactCase cases[] = {
      {"solid, own tag", false, false, "", "Player", true},
      {"solid, other case", false, false, "", "player", false},
      {"solid, longer tag", false, false, "", "Player1", false},
      {"solid, body's tag counts", false, false, "Player", "Untagged", true},
      {"solid, collider's tag ignored under a body", false, false, "Enemy", "Player", false},
      {"trigger, collider's tag counts", false, true, "Enemy", "Player", true},
      {"trigger, body's tag ignored", false, true, "Player", "Untagged", false},
      {"2D solid, body's tag counts", true, false, "Player", "Untagged", true},
      {"2D solid, other case", true, false, "", "PLAYER", false},
      {"2D trigger, collider's tag counts", true, true, "Enemy", "Player", true},
      {"2D trigger, body's tag ignored", true, true, "Player", "Enemy", false},
  };
  for (const ContactCase& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    TS::TutorialStage* st = nullptr;
    engine::GameObject* mover_root = nullptr;
    engine::GameObject* goal = nullptr;
    w.load([&](engine::Scene& s) {
      goal = &s.create_object("Goal");
      mover_root = &s.create_object("Mover");
      // The mover begins away from the goal, so the contact starts only when the test moves it.
      mover_root->transform().set_position({10, 0, 0});
      engine::GameObject* collider_obj = mover_root;
      // With a body tag the collider goes on a child and the body on the parent, so the two tags
      // sit on different objects. Without one, a single object has the collider and no body, and
      // the contact depends on the body that wiring adds to the goal.
      if (!c.body_tag.empty()) {
        mover_root->tag = c.body_tag;
        collider_obj = &s.create_object("MoverCollider", mover_root);
      }
      collider_obj->tag = c.collider_tag;
      auto& t = add_tutorial(add_manager(s).game_object(), "T");
      st = &add_stage(t.game_object(), "Reach", TriggerType::AutomaticRun, TriggerType::Collision);
      st->EndCollisionTarget.TargetTag = "Player";
      st->EndCollisionTarget.IsTrigger = c.is_trigger;
      st->EndCollisionTarget.Collider2D = c.two_d;
      if (c.two_d) {
        st->EndCollisionTarget.TargetCollider2D = &goal->add_component<engine::BoxCollider2D>();
        collider_obj->add_component<engine::BoxCollider2D>();
        if (!c.body_tag.empty()) mover_root->add_component<engine::Rigidbody2D>();
      } else {
        st->EndCollisionTarget.TargetCollider = &goal->add_component<engine::BoxCollider>();
        collider_obj->add_component<engine::BoxCollider>();
        if (!c.body_tag.empty()) mover_root->add_component<engine::Rigidbody>();
      }
    });
    // Frames for the stage to be wired and announced; it must still be open here, or the check
    // after the move would prove nothing.
    w.step(3);
    ASSERT_FALSE(st->StageIsCompleted);
    // The scene sets neither the goal's trigger flag nor a body on it. Both come from wiring the
    // stage, which copies IsTrigger to the collider and adds the body of the matching dimension.
    if (c.two_d) {
      EXPECT_EQ(goal->get_component<engine::BoxCollider2D>()->is_trigger, c.is_trigger);
      EXPECT_NE(goal->get_component<engine::Rigidbody2D>(), nullptr);
    } else {
      EXPECT_EQ(goal->get_component<engine::BoxCollider>()->is_trigger, c.is_trigger);
      EXPECT_NE(goal->get_component<engine::Rigidbody>(), nullptr);
    }
    // Moving the root carries the child collider along, onto the goal at the origin, and the next
    // physics step reports the contact.
    mover_root->transform().set_position({0.5f, 0, 0});
    w.step();
    EXPECT_EQ(st->StageIsCompleted, c.fires);
  }
}

// Only a body on the goal's own object counts. One on the parent does not stop wiring from adding
// another to the goal, and a body that is already there is neither doubled nor mentioned in the
// log.
TEST(TutorialColliderTrigger, ABodyIsAddedOnlyWhenTheTargetItselfHasNone) {
  struct Case {
    bool two_d;
    bool own_body, parent_body;
    const char* line;  // "" : nothing logged
  };
  const Case cases[] = {
      {false, false, false, "Info: Added rigidbody to Target Collider(name:Goal) in stage 'Reach'"},
      {false, false, true, "Info: Added rigidbody to Target Collider(name:Goal) in stage 'Reach'"},
      {false, true, false, ""},
      {true, false, true, "Info: Added rigidbody2D to Target Collider(name:Goal) 2D in stage 'Reach'"},
      {true, true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.two_d ? "2D " : "3D ") + (c.own_body ? "own body " : "") + (c.parent_body ? "parent body" : ""));
    World w;
    engine::GameObject* goal = nullptr;
    w.load([&](engine::Scene& s) {
      auto& parent = s.create_object("Holder");
      goal = &s.create_object("Goal", &parent);
      auto& t = add_tutorial(add_manager(s).game_object(), "T");
      auto& st = add_stage(t.game_object(), "Reach", TriggerType::Collision, TriggerType::Event);
      st.EndEventTriggerTarget = &t.game_object().add_component<TS::TutorialEventTrigger>();
      st.StartCollisionTarget.Collider2D = c.two_d;
      if (c.two_d) {
        st.StartCollisionTarget.TargetCollider2D = &goal->add_component<engine::BoxCollider2D>();
        if (c.own_body) goal->add_component<engine::Rigidbody2D>();
        if (c.parent_body) parent.add_component<engine::Rigidbody2D>();
      } else {
        st.StartCollisionTarget.TargetCollider = &goal->add_component<engine::BoxCollider>();
        if (c.own_body) goal->add_component<engine::Rigidbody>();
        if (c.parent_body) parent.add_component<engine::Rigidbody>();
      }
    });
    w.step();
    // The stage waits for a contact that does not come, so the log holds the line about the added
    // body or nothing at all.
    EXPECT_EQ(w.messages(), std::string(c.line).empty() ? Strings{} : Strings{c.line});
    std::size_t bodies = c.two_d ? goal->get_components<engine::Rigidbody2D>().size() : goal->get_components<engine::Rigidbody>().size();
    EXPECT_EQ(bodies, 1u);
    // The listener is added in each case, whether or not a body had to be.
    EXPECT_EQ(goal->get_components<TS::CollisionListener>().size(), 1u);
  }
}

// Wiring B must not reuse or replace the listener that A left on the box, since each listener
// reports to its own stage's target.
TEST(TutorialColliderTrigger, AColliderSharedByTwoStagesGetsAListenerPerStage) {
  World w;
  engine::GameObject *goal = nullptr, *ball = nullptr;
  TS::Tutorial* t = nullptr;
  w.load([&](engine::Scene& s) {
    goal = &s.create_object("Goal");
    auto& box = goal->add_component<engine::BoxCollider>();
    ball = &s.create_object("Ball");
    ball->tag = "Ball";
    ball->transform().set_position({5, 0, 0});
    ball->add_component<engine::BoxCollider>();
    t = &add_tutorial(add_manager(s).game_object(), "T");
    // The first stage ends on a contact, the second starts on one.
    auto& a = add_stage(t->game_object(), "A", TriggerType::AutomaticRun, TriggerType::Collision);
    a.EndCollisionTarget.TargetTag = "Ball";
    a.EndCollisionTarget.TargetCollider = &box;
    auto& b = add_stage(t->game_object(), "B", TriggerType::Collision, TriggerType::Event);
    b.StartCollisionTarget.TargetTag = "Ball";
    b.StartCollisionTarget.TargetCollider = &box;
    b.EndEventTriggerTarget = &t->game_object().add_component<TS::TutorialEventTrigger>();
  });
  w.step(2);
  // The first touch ends A, which wires B and puts the second listener on the same box.
  ball->transform().set_position({0, 0, 0});
  w.step(2);
  EXPECT_EQ(goal->get_components<TS::CollisionListener>().size(), 2u);
  std::size_t seen = w.messages().size();
  // Leave and touch again: both listeners hear it; A is done already, B announces itself.
  ball->transform().set_position({5, 0, 0});
  // This frame lets the physics step see the ball apart from the box. Without it the return would
  // count as the same contact going on, and no new one would be reported.
  w.step();
  ball->transform().set_position({0, 0, 0});
  w.step(2);
  EXPECT_EQ(w.messages_since(seen), Strings{"Info: Stage: B started"});
}

// The scene leaves the record's distance limit at its default, and the cases bracket it: exactly
// 0.1 does not fire, 0.0999 does. A stays at the origin, so B's x is the distance.
TEST(TutorialDistanceTrigger, OnlyAStrictlySmallerDistanceFires) {
  struct Case {
    float x;
    bool fires;
  };
  for (Case c : {Case{0.1f, false}, Case{0.0999f, true}, Case{0, true}, Case{0.5f, false}}) {
    SCOPED_TRACE("distance " + std::to_string(c.x));
    World w;
    TS::TutorialManager* m = nullptr;
    TS::TutorialStage* st = nullptr;
    w.load([&](engine::Scene& s) {
      auto& a = s.create_object("A");
      auto& b = s.create_object("B");
      b.transform().set_position({c.x, 0, 0});
      m = &add_manager(s);
      st = &add_stage(add_tutorial(m->game_object(), "T").game_object(), "Near", TriggerType::AutomaticRun,
                      TriggerType::Distance);
      st->EndDistanceTriggerTarget.A = &a;
      st->EndDistanceTriggerTarget.B = &b;
    });
    w.step(3);
    EXPECT_EQ(st->StageIsCompleted, c.fires);
    EXPECT_EQ(st->EndDistanceTriggerTarget._isCompleted, c.fires);
    // A fired check leaves the per-frame list; a waiting one stays in it once.
    EXPECT_EQ(m->OnUpdate.size(), c.fires ? 0u : 1u);
  }
}

// A is looked at first and ends the check, so with both missing only A is named. The check stays
// in the per-frame list after an error, which gives one line a frame and lets it recover once the
// objects are set.
TEST(TutorialDistanceTrigger, AMissingEndIsReportedEveryFrame) {
  struct Case {
    bool has_a, has_b;
    const char* line;
  };
  for (Case c : {Case{false, true, "Error: Tutorial Distance Trigger Error: A is null !!"},
                 Case{true, false, "Error: Tutorial Distance Trigger Error: B is null !!"},
                 Case{false, false, "Error: Tutorial Distance Trigger Error: A is null !!"}}) {
    SCOPED_TRACE(c.line);
    World w;
    TS::TutorialStage* st = nullptr;
    engine::GameObject* b_obj = nullptr;
    w.load([&](engine::Scene& s) {
      auto& a = s.create_object("A");
      b_obj = &s.create_object("B");
      st = &add_stage(add_tutorial(add_manager(s).game_object(), "T").game_object(), "Near", TriggerType::Distance,
                      TriggerType::Event);
      st->EndEventTriggerTarget = &s.create_object("E").add_component<TS::TutorialEventTrigger>();
      if (c.has_a) st->StartDistanceTriggerTarget.A = &a;
      if (c.has_b) st->StartDistanceTriggerTarget.B = b_obj;
    });
    w.step(4);
    // Four frames give four lines, because the check already runs in the frame that wires it.
    EXPECT_EQ(w.messages(), Strings(4, c.line));
    if (!c.has_b) {
      // The end turns up: the check fires on the next frame (both objects sit at the origin).
      st->StartDistanceTriggerTarget.A = b_obj;
      st->StartDistanceTriggerTarget.B = b_obj;
      // One frame for the check to fire and one for the announcement that follows it.
      w.step(2);
      EXPECT_EQ(w.messages().back(), "Info: Stage: Near started");
    }
  }
}

// Both records watch the same two objects, which sit together at the origin, so each fires at its
// first check. The frame numbers show that a check added while the manager's list is running waits
// for the next run.
TEST(TutorialDistanceTrigger, ASecondRecordOnTheSameObjectsIsCheckedFromTheNextFrame) {
  World w;
  TS::Tutorial* t = nullptr;
  std::vector<uint64_t> ended, started;
  w.load([&](engine::Scene& s) {
    auto& a = s.create_object("A");
    auto& b = s.create_object("B");
    t = &add_tutorial(add_manager(s).game_object(), "T");
    auto& first = add_stage(t->game_object(), "First", TriggerType::AutomaticRun, TriggerType::Distance);
    first.EndDistanceTriggerTarget.A = &a;
    first.EndDistanceTriggerTarget.B = &b;
    first.OnStageEnd.add([&] { ended.push_back(w.engine.frame()); });
    auto& second = add_stage(t->game_object(), "Second", TriggerType::Distance, TriggerType::Event);
    second.StartDistanceTriggerTarget.A = &a;
    second.StartDistanceTriggerTarget.B = &b;
    second.EndEventTriggerTarget = &s.create_object("E").add_component<TS::TutorialEventTrigger>();
    second.OnStageStart.add([&] { started.push_back(w.engine.frame()); });
  });
  w.step(5);
  // Frame 1: the first record fires in the manager's update and wires the second during that run;
  // frame 2: the second's check fires; frame 3: the announcement after a zero delay.
  EXPECT_EQ(ended, std::vector<uint64_t>{1});
  EXPECT_EQ(started, std::vector<uint64_t>{3});
  // First starts automatically, so its start record was never checked; completing its end record
  // must leave that flag alone.
  EXPECT_FALSE(t->Stages[0]->StartDistanceTriggerTarget._isCompleted);  // records are per stage and end
  EXPECT_TRUE(t->Stages[1]->StartDistanceTriggerTarget._isCompleted);
}

// The per-frame list holds one entry for each record and method, but the callbacks on the record
// pile up. A single firing therefore announces the stage once for every time it was wired.
TEST(TutorialDistanceTrigger, RewiringAStageKeepsOneCheckButAddsAnotherCallback) {
  World w;
  TS::TutorialManager* m = nullptr;
  TS::TutorialStage* st = nullptr;
  engine::GameObject* b = nullptr;
  w.load([&](engine::Scene& s) {
    auto& a = s.create_object("A");
    b = &s.create_object("B");
    b->transform().set_position({3, 0, 0});
    m = &add_manager(s);
    st = &add_stage(add_tutorial(m->game_object(), "T").game_object(), "Near", TriggerType::Distance, TriggerType::Event);
    st->StartDistanceTriggerTarget.A = &a;
    st->StartDistanceTriggerTarget.B = b;
    st->EndEventTriggerTarget = &s.create_object("E").add_component<TS::TutorialEventTrigger>();
  });
  w.step();
  // The manager wired the stage in the first frame; this call wires it a second time while B is
  // still 3 units away and nothing has fired.
  st->StartTheStage();
  EXPECT_EQ(m->OnUpdate.count(&st->StartDistanceTriggerTarget, "CheckDistance"), 1u);
  // B now sits on A, so the one check fires once and runs both callbacks, which gives the two
  // equal lines below.
  b->transform().set_position({0, 0, 0});
  w.step(3);
  EXPECT_EQ(w.messages(), (Strings{"Info: Stage: Near started", "Info: Stage: Near started"}));
}

}  // namespace
