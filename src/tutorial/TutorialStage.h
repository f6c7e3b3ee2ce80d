// One step of a tutorial: wired when its turn comes, announced when its start trigger fires (after
// its delay), completed when its end trigger fires. Its routines run on the manager.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Signal.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/UI.h"
#include "tutorial/TriggerType.h"
#include "tutorial/TutorialColliderTrigger.h"
#include "tutorial/TutorialDistanceTrigger.h"
#include "tutorial/TutorialEventTrigger.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

class Tutorial;

class TutorialStage : public engine::Component {
 public:
  std::string TutorialStageName;
  float startDelay = 0;
  int32_t TutorialIndex = 0;
  int32_t StageIndex = 0;
  bool StageIsCompleted = false;

  TriggerType StageStartTrigger = TriggerType::None;
  TutorialColliderTrigger StartCollisionTarget;
  engine::Ref<engine::Button> StartButtonTarget;
  engine::Ref<TutorialEventTrigger> StartEventTriggerTarget;
  TutorialDistanceTrigger StartDistanceTriggerTarget;

  TriggerType StageEndTrigger = TriggerType::None;
  TutorialColliderTrigger EndCollisionTarget;
  engine::Ref<engine::Button> EndButtonTarget;
  engine::Ref<TutorialEventTrigger> EndEventTriggerTarget;
  TutorialDistanceTrigger EndDistanceTriggerTarget;

  engine::Signal<> OnStageStart;
  engine::Signal<> OnStageEnd;

  void Init(int tutorialIndex, int stageIndex);
  void StartTheStage();
  void StageStarted();
  void StageCompleted();

  const engine::CallTable* call_table() const override;
  std::string_view type_name() const override { return "TutorialStage"; }

 private:
  engine::Routine StageStartedEnum();
  engine::Routine StageCompletedEnum();
  Tutorial* OwningTutorial() const;
  void WireStart();
  void WireEnd();
};

}  // namespace QUENTARO::TUTORIAL_SYSTEM
