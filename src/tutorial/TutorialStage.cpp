// Wiring a stage's two triggers, and its start and completion.
#include "tutorial/TutorialStage.h"

#include "platform/Engine.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialManager.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

namespace {
// Wiring a distance record: any earlier subscription of its check goes first, so the check never
// stands in the per-frame list twice.
void WireDistance(TutorialStage& stage, TutorialDistanceTrigger& record, const char* operation, void (TutorialStage::*call)()) {
  if (TutorialManager* m = TutorialManager::Instance.get()) {
    // The key is the record's address plus the name, so a stage that both starts and ends by
    // distance keeps two separate checks.
    m->OnUpdate.remove_last(&record, "CheckDistance");
    // The record is a member of the stage, so the captured reference holds for as long as the
    // stage exists.
    m->OnUpdate.add({&record, "CheckDistance"}, [&record] { record.CheckDistance(); }, &stage);
  }
  record.OnApproached.add(stage, [&stage, call] { (stage.*call)(); }, operation);
}
}  // namespace

// Needed before StartTheStage: the collision triggers are handed these indices, and OwningTutorial
// finds the tutorial to advance by the first of them.
void TutorialStage::Init(int tutorialIndex, int stageIndex) {
  TutorialIndex = tutorialIndex;
  StageIndex = stageIndex;
}

void TutorialStage::StartTheStage() {
  // Both triggers are live from here on; the end may well fire before the start.
  WireStart();
  WireEnd();
}

// Only the chosen trigger is wired. None logs an error and wires nothing, and a missing button or
// event target is passed over without a message.
void TutorialStage::WireStart() {
  switch (StageStartTrigger) {
    case TriggerType::None:
      TutorialManager::DebugLog("Stage: " + TutorialStageName +
                                    ", Please select a Trigger Type for StageStartTrigger. ('None' is invalid for StartTrigger)",
                                DebugType::Error);
      break;
    case TriggerType::AutomaticRun:
      StageStarted();
      break;
    case TriggerType::Collision:
      // A collision trigger gets the two indices and a flag, true for the start and false for the
      // end, where the other kinds get a callback.
      StartCollisionTarget.Initialize(TutorialIndex, StageIndex, true);
      break;
    case TriggerType::ButtonClick:
      if (engine::Button* b = StartButtonTarget.get())
        b->on_click.add(*this, [this] { StageStarted(); }, TutorialStageName + ".StageStarted");
      break;
    case TriggerType::Event:
      if (TutorialEventTrigger* e = StartEventTriggerTarget.get())
        e->MyStandardEvent.add(*this, [this] { StageStarted(); }, "StageStarted");
      break;
    case TriggerType::Distance:
      WireDistance(*this, StartDistanceTriggerTarget, "StageStarted", &TutorialStage::StageStarted);
      break;
  }
}

void TutorialStage::WireEnd() {
  switch (StageEndTrigger) {
    case TriggerType::None:
      TutorialManager::DebugLog("Stage: " + TutorialStageName +
                                    ", Please select a Trigger Type for StageEndTrigger. ('None' is invalid for EndTrigger)",
                                DebugType::Error);
      break;
    case TriggerType::AutomaticRun:
      // Completion goes through a short wait instead of a direct call, so it does not happen
      // inside StartTheStage. It does not wait for the start: with a startDelay of 2, OnStageEnd
      // is raised after about 0.05 seconds.
      if (TutorialManager* m = TutorialManager::Instance.get()) m->start_routine(StageCompletedEnum(), *this);
      break;
    case TriggerType::Collision:
      EndCollisionTarget.Initialize(TutorialIndex, StageIndex, false);
      break;
    case TriggerType::ButtonClick:
      if (engine::Button* b = EndButtonTarget.get())
        b->on_click.add(*this, [this] { StageCompleted(); }, TutorialStageName + ".StageCompleted");
      break;
    case TriggerType::Event:
      if (TutorialEventTrigger* e = EndEventTriggerTarget.get())
        e->MyStandardEvent.add(*this, [this] { StageCompleted(); }, "StageCompleted");
      break;
    case TriggerType::Distance:
      WireDistance(*this, EndDistanceTriggerTarget, "StageCompleted", &TutorialStage::StageCompleted);
      break;
  }
}

void TutorialStage::StageStarted() {
  // Hosted by the manager and tied to this stage, which may be gone by the time the wait is over.
  if (TutorialManager* m = TutorialManager::Instance.get()) m->start_routine(StageStartedEnum(), *this);
}

engine::Routine TutorialStage::StageStartedEnum() {
  // A stage that was completed earlier is skipped: no delay and no OnStageStart, just a move to
  // the next one. The flag is read before the wait, so a stage completed during its delay still
  // announces its start.
  if (StageIsCompleted) {
    if (Tutorial* t = OwningTutorial()) t->NextStage();
    co_return;
  }
  co_await engine::wait_seconds(startDelay);
  TutorialManager::DebugLog("Stage: " + TutorialStageName + " started", DebugType::Info);
  OnStageStart.raise();
}

engine::Routine TutorialStage::StageCompletedEnum() {
  co_await engine::wait_seconds(0.05f);
  StageCompleted();
}

void TutorialStage::StageCompleted() {
  // Completion counts once. A second click or a repeated event would otherwise advance the
  // tutorial past a stage that was never played.
  if (StageIsCompleted) return;
  // Set before the signal is raised, so a listener that calls StageCompleted again returns at the
  // guard.
  StageIsCompleted = true;
  TutorialManager::DebugLog("Stage: " + TutorialStageName + " completed", DebugType::Successful);
  // Raised before NextStage, so the end of this stage is announced before the tutorial is told to
  // move on.
  OnStageEnd.raise();
  if (Tutorial* t = OwningTutorial()) t->NextStage();
}

Tutorial* TutorialStage::OwningTutorial() const {
  TutorialManager* m = TutorialManager::Instance.get();
  // With three tutorials, indices 0 to 2 are valid and 3 or -1 gives null, on which the callers
  // simply do not advance. The test for negatives has to come before the cast below, which would
  // turn -1 into a huge index.
  if (!m || TutorialIndex < 0 || TutorialIndex >= static_cast<int>(m->Tutorials.size())) return nullptr;
  return m->Tutorials[static_cast<std::size_t>(TutorialIndex)].get();
}

const engine::CallTable* TutorialStage::call_table() const {
  // Built on the first call and shared by all stages; being static, it outlives the pointer handed
  // out.
  static const auto table = engine::make_calls<TutorialStage>(
      {{"StageStarted", &TutorialStage::StageStarted}, {"StageCompleted", &TutorialStage::StageCompleted}});
  return &table;
}

}  // namespace QUENTARO::TUTORIAL_SYSTEM
