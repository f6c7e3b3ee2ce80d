// One tutorial of the walkthrough: its stages in hierarchy order, where a resumed run picks up,
// and its completion.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Signal.h"
#include "platform/Object.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

class TutorialStage;

class Tutorial : public engine::Component {
 public:
  std::string TutorialName;
  int32_t TutorialIndex() const { return tutorialIndex_; }
  bool TutorialIsCompleted = false;
  int32_t CurrentStageIndex = 0;
  std::vector<engine::Ref<TutorialStage>> Stages;
  engine::Signal<> OnThisTutorialCompleted;

  void Init(int tutorialIndex);
  void StartTheTutorial();
  void NextStage();
  void FinishTheTutorial();

  const engine::CallTable* call_table() const override;
  std::string_view type_name() const override { return "Tutorial"; }

 private:
  int32_t tutorialIndex_ = 0;  // written by Init only
};

}  // namespace QUENTARO::TUTORIAL_SYSTEM
