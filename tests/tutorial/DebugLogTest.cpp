// The framework's coloured log and its debug switch.
#include <gtest/gtest.h>

#include <string>

#include "TutorialTestSupport.h"

namespace {

using namespace tutorial_test;

// The log: the banner stands on its own line, then the message in its kind's colour; the level is
// the ordinary one for every kind.
TEST(DebugLog, EachKindWrapsTheMessageInItsColour) {
  // One row per kind: the value passed to the log call and the exact entry expected, banner and
  // colour tags included.
  struct Case {
    TS::DebugType type;
    const char* expected;
  };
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
  // The manager is kept by pointer because its debug switch is turned off further down, after the
  // scene has loaded.
  w.load([&](engine::Scene& s) { m = &add_manager(s); });
  for (const Case& c : cases) {
    std::size_t before = w.log.lines().size();
    TS::TutorialManager::DebugLog("hello", c.type);
    // Stops the test if nothing was added; otherwise the next line would compare against an older
    // entry.
    ASSERT_EQ(w.log.lines().size(), before + 1);
    EXPECT_EQ(w.log.lines().back(), c.expected);
  }
  // The log call is static, yet this manager's switch silences it, even for the Error kind.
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
    // Switched off while the scene is still being built, so the stages take all their steps with
    // logging disabled.
    m.DebugMode = false;
    t = &add_tutorial(m.game_object(), "Quiet");
    add_stage(t->game_object(), "Bad", TS::TriggerType::None, TS::TriggerType::AutomaticRun);
    add_stage(t->game_object(), "Good", TS::TriggerType::AutomaticRun, TS::TriggerType::AutomaticRun);
  });
  w.step(30);
  EXPECT_TRUE(t->TutorialIsCompleted);
  // Stage 0 is Bad, whose first trigger is None. It must be marked complete as well, so silence in
  // the log does not mean that the stage stalled.
  EXPECT_TRUE(t->Stages[0]->StageIsCompleted);
  EXPECT_TRUE(w.messages().empty());
}

}  // namespace
