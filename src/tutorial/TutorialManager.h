// The scene's walkthrough conductor: runs its tutorials one after another, keeps their progress in
// the preference store, hosts the stages' routines and owns the framework's log.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Signal.h"
#include "platform/Object.h"
#include "tutorial/DebugType.h"
#include "tutorial/StandardAction.h"
#include "tutorial/TutorialSaveKeys.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

class Tutorial;

class TutorialManager : public engine::Component {
 public:
  bool DebugMode = true;
  bool SaveTutorialProgress = false;
  bool SaveStageProgress = false;
  std::vector<engine::Ref<Tutorial>> Tutorials;
  int32_t currentTutorialIndex = 0;
  static engine::Ref<TutorialManager> Instance;
  StandardAction OnUpdate;
  engine::Signal<> OnAllTutorialsCompleted;

  void ShowNextTutorial();
  bool CompleteTheTutorial(int tutorialIndex);
  bool CompleteTheTutorialStage(int tutorialIndex, int stageIndex);
  void TutorialCompleted();
  // Every framework message passes here; silent when there is no manager or DebugMode is off.
  static void DebugLog(const std::string& message, DebugType type);

  // Both saving flags together decide whether stage progress is kept.
  bool SavesStages() const { return SaveTutorialProgress && SaveStageProgress; }

  void on_create() override;
  void on_start() override;
  void on_update() override;
  const engine::CallTable* call_table() const override;
  std::string_view type_name() const override { return "TutorialManager"; }
};

}  // namespace QUENTARO::TUTORIAL_SYSTEM
