// Stage order, resuming and finishing of one tutorial.
#include "tutorial/Tutorial.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialStage.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

void Tutorial::Init(int tutorialIndex) {
  Stages.clear();
  for (TutorialStage* s : game_object().get_components_in_children<TutorialStage>(false)) Stages.emplace_back(s);
  tutorialIndex_ = tutorialIndex;
  for (std::size_t j = 0; j < Stages.size(); ++j)
    if (TutorialStage* s = Stages[j].get()) s->Init(tutorialIndex, static_cast<int>(j));
}

void Tutorial::StartTheTutorial() {
  TutorialManager* m = TutorialManager::Instance.get();
  if (TutorialIsCompleted) {
    if (m) m->ShowNextTutorial();
    return;
  }
  CurrentStageIndex = (m && m->SavesStages()) ? engine().prefs().get_int(SavedStageIndexKey(tutorialIndex_)) : 0;
  NextStage();
}

void Tutorial::NextStage() {
  // As with tutorials, a negative saved stage means "from the first stage".
  int i = CurrentStageIndex < 0 ? 0 : CurrentStageIndex;
  if (i > static_cast<int>(Stages.size()) - 1) {
    FinishTheTutorial();
    return;
  }
  TutorialManager* m = TutorialManager::Instance.get();
  if (m && m->SavesStages()) engine().prefs().set_int(SavedStageIndexKey(tutorialIndex_), i);
  // Advanced first, so a stage that passes itself over during its start leads on to the next.
  CurrentStageIndex = i + 1;
  if (TutorialStage* s = Stages[static_cast<std::size_t>(i)].get()) s->StartTheStage();
}

void Tutorial::FinishTheTutorial() {
  if (TutorialIsCompleted) return;
  TutorialIsCompleted = true;
  OnThisTutorialCompleted.raise();
  TutorialManager::DebugLog("Tutorial: " + TutorialName + " completed", DebugType::Successful);
  if (TutorialManager* m = TutorialManager::Instance.get()) m->ShowNextTutorial();
}

const engine::CallTable* Tutorial::call_table() const {
  static const auto table = engine::make_calls<Tutorial>(
      {{"NextStage", &Tutorial::NextStage}, {"FinishTheTutorial", &Tutorial::FinishTheTutorial}});
  return &table;
}

}  // namespace QUENTARO::TUTORIAL_SYSTEM
