// The manager and its tutorials: start-up (the completed flag, an empty walkthrough, stored
// progress in and out of range), what each pair of saving flags writes, the re-entrant finishing
// chains, completion from outside, a second manager and the final switch-off.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TutorialTestSupport.h"

namespace {

using namespace tutorial_test;
using Strings = std::vector<std::string>;

// Only a stored value of exactly 1 skips the walkthrough. 0, 2 and -1 all let it run, so the flag
// is compared with 1 and not merely tested for being non-zero.
TEST(TutorialManagerStart, CompletedFlagOfOneAloneSwitchesTheWalkthroughOff) {
  struct Case {
    int stored;
    bool switched_off;
  };
  for (Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
    SCOPED_TRACE("tutorials_completed = " + std::to_string(c.stored));
    World w;
    // Stored before the scene is built, so the manager finds the value when it starts.
    w.engine.prefs().set_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey, c.stored);
    TS::TutorialManager* m = nullptr;
    TS::TutorialStage* stage = nullptr;
    w.load([&](engine::Scene& s) {
      m = &add_manager(s);
      auto& t = add_tutorial(m->game_object(), "Intro");
      stage = &add_stage(t.game_object(), "First", TS::TriggerType::AutomaticRun, TS::TriggerType::Event);
      stage->StageIndex = -7;  // Init overwrites this only when the walkthrough runs
    });
    w.step(3);
    EXPECT_EQ(m->game_object().active_self(), !c.switched_off);
    if (c.switched_off) {
      // The manager fills this list only when the walkthrough runs, so an empty list shows that it
      // stopped before gathering anything.
      EXPECT_TRUE(m->Tutorials.empty());
      EXPECT_EQ(stage->StageIndex, -7);
      EXPECT_TRUE(w.messages().empty());
    } else {
      EXPECT_EQ(w.messages(), Strings{"Info: Stage: First started"});
    }
  }
}

TEST(TutorialManagerStart, NoTutorialRaisesAllCompletedAndStoresNothing) {
  World w;
  int raised = 0;
  w.load([&](engine::Scene& s) {
    auto& m = add_manager(s);
    // Both saving flags are on so that the empty store checked below comes from having no
    // tutorial, not from saving being off.
    m.SaveTutorialProgress = m.SaveStageProgress = true;
    m.OnAllTutorialsCompleted.add([&] { ++raised; });
    // A tutorial on a switched-off object is not part of the walkthrough.
    auto& off = add_tutorial(m.game_object(), "Hidden");
    add_stage(off.game_object(), "Never", TS::TriggerType::AutomaticRun, TS::TriggerType::AutomaticRun);
    off.game_object().set_active(false);
  });
  // Ten frames leave room for a repeat: a manager that raised the event again in a later frame
  // would push the count above 1.
  w.step(10);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(w.messages(), Strings{"Normal: All tutorials completed!"});
  // The whole store is checked, so this also shows that running out of tutorials does not write
  // the completed flag.
  EXPECT_TRUE(w.engine.prefs().values().empty());
}

TEST(TutorialManagerStart, TutorialsAndStagesAreNumberedInHierarchyOrder) {
  World w;
  TS::TutorialManager* m = nullptr;
  TS::Tutorial *a = nullptr, *b = nullptr;
  TS::TutorialStage *a0 = nullptr, *a1 = nullptr, *b0 = nullptr;
  w.load([&](engine::Scene& s) {
    m = &add_manager(s);
    // A tutorial may sit on the manager's own object, and stages deeper down.
    a = &m->game_object().add_component<TS::Tutorial>();
    auto& group = s.create_object("Group", &m->game_object());
    a0 = &add_stage(group, "A0", TS::TriggerType::AutomaticRun, TS::TriggerType::Event);
    a1 = &add_stage(group, "A1", TS::TriggerType::AutomaticRun, TS::TriggerType::Event);
    b = &add_tutorial(group, "B");
    b0 = &add_stage(b->game_object(), "B0", TS::TriggerType::AutomaticRun, TS::TriggerType::Event);
  });
  w.step();
  // The outer object comes before what lies beneath it, so the tutorial on the manager's own
  // object takes slot 0 and B takes slot 1.
  ASSERT_EQ(m->Tutorials.size(), 2u);
  EXPECT_EQ(m->Tutorials[0].get(), a);
  EXPECT_EQ(m->Tutorials[1].get(), b);
  EXPECT_EQ(b->TutorialIndex(), 1);
  // The outer tutorial gathers every stage beneath it, the inner tutorial's included.
  ASSERT_EQ(a->Stages.size(), 3u);
  EXPECT_EQ(a->Stages[2].get(), b0);
  EXPECT_EQ(a1->StageIndex, 1);
  EXPECT_EQ(b0->TutorialIndex, 1);  // numbered last by its own tutorial
  // B0 sits in slot 2 of the outer tutorial's list, yet it keeps 0, its slot in the inner
  // tutorial. A stage listed twice holds the numbers of the tutorial nearest to it.
  EXPECT_EQ(b0->StageIndex, 0);
  EXPECT_EQ(a0->TutorialIndex, 0);
}

// Three tutorials of two stages each; every stage starts at once and waits for its end event, so
// the first announcement tells where a run began.
struct ResumeCase {
  const char* what;
  bool save_tutorials, save_stages;
  // Preferences written before the scene loads, as an earlier run would have left them.
  std::map<std::string, int> stored;
  // Compared with the first line of the log only, since a case that skips a tutorial goes on to
  // write more lines.
  std::string first_message;
  std::map<std::string, int> after;  // the whole store once the run has begun
};

// Stored indices are used only when their saving flag is on, and stage keys also need the tutorial
// flag. Negative values fall back to 0, while values at or past the count mean finished. Example:
// tutorial 1 with stage 2 of 2 completes T1 without running a stage, then starts T2, which stores
// tutorial 2 and stage 0 and leaves T1's own key at 2.
TEST(TutorialManagerStart, StoredProgressDecidesWhereARunBegins) {
  const ResumeCase cases[] = {
      {"nothing stored", true, true, {}, "Info: Stage: T0.S0 started",
       {{"qn_savedTutorialIndex", 0}, {"qn_savedStageIndex_0", 0}}},
      {"tutorial and stage", true, true, {{"qn_savedTutorialIndex", 1}, {"qn_savedStageIndex_1", 1}},
       "Info: Stage: T1.S1 started", {{"qn_savedTutorialIndex", 1}, {"qn_savedStageIndex_1", 1}}},
      {"stage index past the end finishes that tutorial", true, true,
       {{"qn_savedTutorialIndex", 1}, {"qn_savedStageIndex_1", 2}}, "Successful: Tutorial: T1 completed",
       {{"qn_savedTutorialIndex", 2}, {"qn_savedStageIndex_1", 2}, {"qn_savedStageIndex_2", 0}}},
      {"tutorial index at the count", true, true, {{"qn_savedTutorialIndex", 3}}, "Normal: All tutorials completed!",
       {{"qn_savedTutorialIndex", 3}}},
      {"tutorial index far past the count", true, false, {{"qn_savedTutorialIndex", 99}},
       "Normal: All tutorials completed!", {{"qn_savedTutorialIndex", 99}}},
      {"negative tutorial index starts from the first", true, true, {{"qn_savedTutorialIndex", -1}},
       "Info: Stage: T0.S0 started", {{"qn_savedTutorialIndex", 0}, {"qn_savedStageIndex_0", 0}}},
      {"negative stage index starts from the first stage", true, true,
       {{"qn_savedTutorialIndex", 2}, {"qn_savedStageIndex_2", -5}}, "Info: Stage: T2.S0 started",
       {{"qn_savedTutorialIndex", 2}, {"qn_savedStageIndex_2", 0}}},
      {"stage keys ignored without the stage flag", true, false,
       {{"qn_savedTutorialIndex", 2}, {"qn_savedStageIndex_2", 1}}, "Info: Stage: T2.S0 started",
       {{"qn_savedTutorialIndex", 2}, {"qn_savedStageIndex_2", 1}}},
      {"nothing read or written without the tutorial flag", false, true,
       {{"qn_savedTutorialIndex", 2}, {"qn_savedStageIndex_0", 1}}, "Info: Stage: T0.S0 started",
       {{"qn_savedTutorialIndex", 2}, {"qn_savedStageIndex_0", 1}}},
  };
  for (const ResumeCase& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    for (auto& [k, v] : c.stored) w.engine.prefs().set_int(k, v);
    w.load([&](engine::Scene& s) {
      auto& m = add_manager(s);
      m.SaveTutorialProgress = c.save_tutorials;
      m.SaveStageProgress = c.save_stages;
      // Valid tutorial indices are 0 to 2 and valid stage indices 0 to 1, so the stored 3 and 2 in
      // the cases are the first values past the end.
      for (int t = 0; t < 3; ++t) {
        auto& tut = add_tutorial(m.game_object(), "T" + std::to_string(t));
        for (int st = 0; st < 2; ++st)
          add_held_stage(tut.game_object(), "T" + std::to_string(t) + ".S" + std::to_string(st));
      }
    });
    // The manager starts in the first frame, and a stage that starts by itself is announced in the
    // second.
    w.step(2);
    auto msgs = w.messages();
    // Stops here on an empty log, because front() on an empty vector is undefined.
    ASSERT_FALSE(msgs.empty());
    EXPECT_EQ(msgs.front(), c.first_message);
    // Copied into a map of the same type as the expected one and compared whole, so a stray extra
    // key fails as surely as a missing one.
    std::map<std::string, int> store(w.engine.prefs().values().begin(), w.engine.prefs().values().end());
    EXPECT_EQ(store, c.after);
  }
}

// The stage flag alone writes nothing. With both flags on, each index stays at the last one
// started and does not move to the count: T0 has two stages and ends at 1, T1 has three and ends
// at 2, and the tutorial index ends at 1.
TEST(TutorialManagerProgress, EachPairOfSavingFlagsWritesItsKeys) {
  struct Case {
    bool save_tutorials, save_stages;
    std::map<std::string, int> written;
  };
  const Case cases[] = {
      {false, false, {}},
      {false, true, {}},
      {true, false, {{"qn_savedTutorialIndex", 1}}},
      {true, true, {{"qn_savedTutorialIndex", 1}, {"qn_savedStageIndex_0", 1}, {"qn_savedStageIndex_1", 2}}},
  };
  for (const Case& c : cases) {
    // to_string gives 0 or 1 for each flag, so a failure in the second case is labelled "01".
    SCOPED_TRACE(std::to_string(c.save_tutorials) + std::to_string(c.save_stages));
    World w;
    w.load([&](engine::Scene& s) {
      auto& m = add_manager(s);
      m.SaveTutorialProgress = c.save_tutorials;
      m.SaveStageProgress = c.save_stages;
      auto& t0 = add_tutorial(m.game_object(), "T0");
      // Both triggers are automatic, so the run reaches its end by stepping frames alone, with no
      // event to fire.
      for (const char* n : {"a", "b"}) add_stage(t0.game_object(), n, TS::TriggerType::AutomaticRun, TS::TriggerType::AutomaticRun);
      auto& t1 = add_tutorial(m.game_object(), "T1");
      for (const char* n : {"c", "d", "e"}) add_stage(t1.game_object(), n, TS::TriggerType::AutomaticRun, TS::TriggerType::AutomaticRun);
    });
    // The log is tested for being empty first, since back() needs at least one entry. Without the
    // final line there would be no finished run to compare the store with.
    ASSERT_GT(w.step_until(120, [&] { return !w.messages().empty() && w.messages().back() == "Normal: All tutorials completed!"; }), 0);
    std::map<std::string, int> store(w.engine.prefs().values().begin(), w.engine.prefs().values().end());
    EXPECT_EQ(store, c.written);
  }
}

TEST(TutorialManagerProgress, ALaterRunRepeatsTheLastStartedTutorialAndStage) {
  World w;
  TS::TutorialManager* m = nullptr;
  // Named so that it can set m each time it runs. The checks after the reload then read the
  // manager of the new scene, not the old one.
  auto build = [&](engine::Scene& s) {
    m = &add_manager(s);
    m->SaveTutorialProgress = m->SaveStageProgress = true;
    for (const char* name : {"First", "Second"}) {
      auto& t = add_tutorial(m->game_object(), name);
      add_held_stage(t.game_object(), std::string(name) + ".a");
      add_held_stage(t.game_object(), std::string(name) + ".b");
    }
  };
  w.load(build);
  w.step();
  // Fires the four end events in order: i / 2 picks the tutorial and i % 2 the stage, so 0, 1, 2,
  // 3 are First.a, First.b, Second.a and Second.b. No frame is stepped in between, so the whole
  // chain has to advance inside these calls.
  for (int i = 0; i < 4; ++i) {
    TS::Tutorial& t = *m->Tutorials[static_cast<std::size_t>(i / 2)];
    t.Stages[static_cast<std::size_t>(i % 2)]->EndEventTriggerTarget->CallMyEvent();
  }
  ASSERT_EQ(w.messages().back(), "Normal: All tutorials completed!");
  // Reaching the end does not set the completed flag. If it did, the reload below would switch the
  // walkthrough off instead of resuming it.
  EXPECT_EQ(w.pref(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey), 0);

  // The log carries on over the reload, so this count separates the second run's lines from the
  // first's.
  std::size_t seen = w.messages().size();
  w.reload();
  w.step(2);
  // Nothing marks tutorials done across runs: the stored ones start over where they were left.
  EXPECT_EQ(w.messages_since(seen), Strings{"Info: Stage: Second.b started"});
  EXPECT_FALSE(m->Tutorials[0]->TutorialIsCompleted);
}

TEST(TutorialManagerChains, EmptyTutorialsFinishInsideTheCallThatStartsThem) {
  World w;
  std::vector<std::string> trace;
  TS::TutorialManager* m = nullptr;
  w.load([&](engine::Scene& s) {
    m = &add_manager(s);
    for (const char* name : {"Empty1", "Empty2"}) {
      auto& t = add_tutorial(m->game_object(), name);
      // Raised before its completion line is written.
      t.OnThisTutorialCompleted.add([&, name] { trace.push_back(std::string(name) + " event after " + std::to_string(w.messages().size())); });
    }
    auto& last = add_tutorial(m->game_object(), "Real");
    add_held_stage(last.game_object(), "Only");
  });
  w.step();  // the manager starts in this frame; both empty tutorials are gone within it
  // Empty1 sees no line, as its own is written after the event. Empty2 sees one, so Empty1's line
  // is already out before the next tutorial starts.
  EXPECT_EQ(trace, (Strings{"Empty1 event after 0", "Empty2 event after 1"}));
  EXPECT_EQ(w.messages(), (Strings{"Successful: Tutorial: Empty1 completed", "Successful: Tutorial: Empty2 completed"}));
  // The counter stands one past the tutorial started last: Real is in slot 2, so it reads 3. The
  // stage counter below works the same way, reading 1 while stage 0 waits.
  EXPECT_EQ(m->currentTutorialIndex, 3);
  EXPECT_EQ(m->Tutorials[2]->CurrentStageIndex, 1);
  // Only the announcement of an automatic start needs another frame; the tutorial itself began in
  // the previous one.
  w.step();
  EXPECT_EQ(w.messages().back(), "Info: Stage: Only started");
}

TEST(TutorialManagerChains, CompletingALaterTutorialRunsTwoAtOnceAndPassesItOverSilently) {
  World w;
  TS::TutorialManager* m = nullptr;
  w.load([&](engine::Scene& s) {
    m = &add_manager(s);
    for (const char* name : {"A", "B", "C"}) add_held_stage(add_tutorial(m->game_object(), name).game_object(), std::string(name) + "1");
  });
  w.step(2);
  ASSERT_EQ(w.messages(), Strings{"Info: Stage: A1 started"});

  // C is marked done while A runs, and the manager at once starts the next in line: B.
  EXPECT_TRUE(m->CompleteTheTutorial(2));
  w.step(2);
  EXPECT_EQ(w.messages_since(1), (Strings{"Successful: Tutorial: C completed", "Info: Stage: B1 started"}));
  EXPECT_TRUE(m->CompleteTheTutorial(2));  // again: true, and nothing happens
  // The three lines are A1 started, C completed and B1 started.
  EXPECT_EQ(w.messages().size(), 3u);

  // Starting A moved the counter to 1, and completing C started B and moved it to 2. A's finish
  // now finds C already done, passes to 3 and announces the end while B is still running. B's
  // finish then announces it a second time, so a listener for the end must cope with being called
  // twice.
  m->Tutorials[0]->Stages[0]->EndEventTriggerTarget->CallMyEvent();
  m->Tutorials[1]->Stages[0]->EndEventTriggerTarget->CallMyEvent();
  // When C's turn comes (after A) it is passed over without a line of its own, and the counter is
  // then past the end, so B's finish finds no tutorial left either.
  EXPECT_EQ(w.messages_since(3), (Strings{"Successful: Stage: A1 completed", "Successful: Tutorial: A completed",
                                          "Normal: All tutorials completed!", "Successful: Stage: B1 completed",
                                          "Successful: Tutorial: B completed", "Normal: All tutorials completed!"}));
}

TEST(TutorialManagerChains, CompletingTheRunningTutorialLeavesItsStageWired) {
  World w;
  TS::TutorialManager* m = nullptr;
  w.load([&](engine::Scene& s) {
    m = &add_manager(s);
    auto& a = add_tutorial(m->game_object(), "A");
    add_held_stage(a.game_object(), "A1");
    add_held_stage(a.game_object(), "A2");
    add_held_stage(add_tutorial(m->game_object(), "B").game_object(), "B1");
  });
  w.step(2);
  // This marks the tutorial done and starts B, but it neither completes A1 nor stops it listening
  // for its end event.
  EXPECT_TRUE(m->CompleteTheTutorial(0));
  w.step();
  EXPECT_EQ(w.messages_since(1), (Strings{"Successful: Tutorial: A completed", "Info: Stage: B1 started"}));
  // A1's end still fires and moves the finished tutorial on to A2.
  m->Tutorials[0]->Stages[0]->EndEventTriggerTarget->CallMyEvent();
  // A2 starts by itself, so its line appears only once a frame has passed.
  w.step();
  EXPECT_EQ(w.messages_since(3), (Strings{"Successful: Stage: A1 completed", "Info: Stage: A2 started"}));
}

TEST(TutorialManagerChains, CompletingALaterStageMakesItPassItselfOverWhenItsTurnComes) {
  World w;
  // The callback receives the object to put the stages under, and the manager and its single
  // tutorial come back as a pair.
  auto [m, t] = load_one_tutorial(w, [](engine::GameObject& under) {
    for (const char* n : {"S0", "S1", "S2", "S3"}) add_held_stage(under, n);
  });
  w.step(2);
  ASSERT_TRUE(m->CompleteTheTutorialStage(0, 2));
  w.step();
  // S2 completes at once and asks for the next stage in line, S1, while S0 still waits.
  EXPECT_EQ(w.messages_since(1), (Strings{"Successful: Stage: S2 completed", "Info: Stage: S1 started"}));
  // The stage counter was 1 after S0 and 2 after S1 was started early. This end event takes it to
  // 3 for S2, which is already done, and on to 4 for S3, all before the call returns.
  t->Stages[1]->EndEventTriggerTarget->CallMyEvent();
  // S2's turn: its automatic start finds it completed inside the start and passes on to S3.
  EXPECT_EQ(t->CurrentStageIndex, 4);
  w.step();
  EXPECT_EQ(w.messages_since(3), (Strings{"Successful: Stage: S1 completed", "Info: Stage: S3 started"}));
  EXPECT_FALSE(t->TutorialIsCompleted);
  t->Stages[0]->EndEventTriggerTarget->CallMyEvent();  // S0 completes late, so the tutorial finishes
  // S3 is still waiting for its own end event. The tutorial finishes because the counter already
  // stands at 4 and S0 finds no further stage to start, not because all four stages are done.
  EXPECT_TRUE(t->TutorialIsCompleted);
}

TEST(TutorialManagerChains, OutsideCompletionRejectsIndicesOutOfRange) {
  World w;
  TS::TutorialManager* m = nullptr;
  w.load([&](engine::Scene& s) {
    m = &add_manager(s);
    auto& a = add_tutorial(m->game_object(), "A");
    add_held_stage(a.game_object(), "A0");
    add_held_stage(a.game_object(), "A1");
    add_held_stage(add_tutorial(m->game_object(), "B").game_object(), "B0");
  });
  w.step(2);
  std::size_t seen = w.messages().size();
  // There are two tutorials, so 2 is the first index past the end.
  for (int t : {-1, 2, 1000}) EXPECT_FALSE(m->CompleteTheTutorial(t)) << t;
  struct Pair {
    int t, s;
  };
  // The stage index is checked against the chosen tutorial's own count: stage 1 exists in A but is
  // refused for B, which has one stage.
  for (Pair p : {Pair{-1, 0}, Pair{2, 0}, Pair{0, -1}, Pair{0, 2}, Pair{1, 1}})
    EXPECT_FALSE(m->CompleteTheTutorialStage(p.t, p.s)) << p.t << "," << p.s;
  // A refused call leaves no line in the log.
  EXPECT_EQ(w.messages().size(), seen);
  EXPECT_FALSE(m->Tutorials[0]->TutorialIsCompleted);
  // B0 may be completed while B is not running.
  EXPECT_TRUE(m->CompleteTheTutorialStage(1, 0));
  EXPECT_TRUE(m->Tutorials[1]->Stages[0]->StageIsCompleted);
}

TEST(TutorialManagerStart, ASecondManagerRemovesItsOwnComponentOnly) {
  World w;
  TS::TutorialManager *first = nullptr, *second = nullptr;
  w.load([&](engine::Scene& s) {
    first = &add_manager(s, "First");
    add_held_stage(add_tutorial(first->game_object(), "Mine").game_object(), "Mine1");
    second = &add_manager(s, "Second");
    add_held_stage(add_tutorial(second->game_object(), "Theirs").game_object(), "Theirs1");
  });
  // Checked before any frame is stepped: the first manager already holds the shared instance once
  // loading is over.
  EXPECT_EQ(TS::TutorialManager::Instance.get(), first);
  // The object is taken now because the component behind second is removed during the steps below,
  // after which that pointer must not be used.
  engine::GameObject* second_obj = &second->game_object();
  w.step(3);
  EXPECT_EQ(second_obj->get_component<TS::TutorialManager>(), nullptr);
  // The second manager's tutorials stay in the scene, but with no manager to run them Theirs1 is
  // never announced.
  EXPECT_NE(second_obj->get_component_in_children<TS::Tutorial>(), nullptr);
  EXPECT_EQ(TS::TutorialManager::Instance.get(), first);
  EXPECT_EQ(w.messages(), Strings{"Info: Stage: Mine1 started"});
}

TEST(TutorialManagerEnd, TutorialCompletedStoresTheFlagAndEndsEverythingOnTheManager) {
  World w;
  TS::TutorialManager* m = nullptr;
  w.load([&](engine::Scene& s) {
    m = &add_manager(s);
    auto& t = add_tutorial(m->game_object(), "T");
    // The start delay of one second keeps the start routine alive well past the ten frames stepped
    // below, so there is something for the switch-off to end.
    add_stage(t.game_object(), "Slow", TS::TriggerType::AutomaticRun, TS::TriggerType::Event, 1.0f)
        .EndEventTriggerTarget = &t.game_object().add_component<TS::TutorialEventTrigger>();
  });
  w.step(10);
  ASSERT_EQ(w.engine.routine_count(), 1u);  // the slow stage's start, still waiting
  // Unlike running out of tutorials, this call stores the completed flag and switches the
  // manager's object off.
  m->TutorialCompleted();
  EXPECT_EQ(w.pref(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey), 1);
  EXPECT_FALSE(m->game_object().active_self());
  EXPECT_EQ(w.engine.routine_count(), 0u);
  // Far longer than the delay, so a start routine that had survived would have written its line by
  // now.
  w.step(120);
  EXPECT_TRUE(w.messages().empty());

  // The stored 1 outlives the scene, so the new manager switches itself off before gathering its
  // tutorials.
  w.reload();
  w.step(120);
  EXPECT_FALSE(m->game_object().active_self());
  EXPECT_TRUE(m->Tutorials.empty());
  // The log covers both runs, so the slow stage was announced in neither.
  EXPECT_TRUE(w.messages().empty());
}

}  // namespace
