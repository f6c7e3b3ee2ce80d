// Start-up, the order of tutorials, saved progress and the log of the walkthrough.
#include "tutorial/TutorialManager.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "tutorial/DebugLog.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialStage.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

engine::Ref<TutorialManager> TutorialManager::Instance;

void TutorialManager::on_create() {
  if (!Instance) Instance = this;
  if (Instance.get() != this) {
    // Only our own component goes; whatever else sits on this object is someone else's. Switched
    // off first, because removal waits for the end of the frame and this must never start.
    set_enabled(false);
    engine().destroy(*this);
  }
}

void TutorialManager::on_start() {
  auto& prefs = engine().prefs();
  if (prefs.get_int(kTutorialsCompletedKey) == 1) {
    game_object().set_active(false);
    return;
  }
  Tutorials.clear();
  for (Tutorial* t : game_object().get_components_in_children<Tutorial>(false)) Tutorials.emplace_back(t);
  currentTutorialIndex = SaveTutorialProgress ? prefs.get_int(kSavedTutorialIndexKey) : 0;
  for (std::size_t i = 0; i < Tutorials.size(); ++i)
    if (Tutorial* t = Tutorials[i].get()) t->Init(static_cast<int>(i));
  ShowNextTutorial();
}

void TutorialManager::on_update() {
  OnUpdate.raise();
}

void TutorialManager::ShowNextTutorial() {
  // We never store a negative index; one found anyway (an edited save) means "from the start".
  int k = currentTutorialIndex < 0 ? 0 : currentTutorialIndex;
  if (k > static_cast<int>(Tutorials.size()) - 1) {
    OnAllTutorialsCompleted.raise();
    DebugLog("All tutorials completed!", DebugType::Normal);
    return;
  }
  if (SaveTutorialProgress) engine().prefs().set_int(kSavedTutorialIndexKey, k);
  // Advanced before the start: a tutorial that finishes inside its own start calls back in here,
  // and that call must go on with the next one.
  currentTutorialIndex = k + 1;
  if (Tutorial* t = Tutorials[static_cast<std::size_t>(k)].get()) t->StartTheTutorial();
}

bool TutorialManager::CompleteTheTutorial(int tutorialIndex) {
  if (tutorialIndex < 0 || tutorialIndex > static_cast<int>(Tutorials.size()) - 1) return false;
  if (Tutorial* t = Tutorials[static_cast<std::size_t>(tutorialIndex)].get()) t->FinishTheTutorial();
  return true;
}

bool TutorialManager::CompleteTheTutorialStage(int tutorialIndex, int stageIndex) {
  if (tutorialIndex < 0 || tutorialIndex > static_cast<int>(Tutorials.size()) - 1) return false;
  Tutorial* t = Tutorials[static_cast<std::size_t>(tutorialIndex)].get();
  if (!t) return false;
  if (stageIndex < 0 || stageIndex > static_cast<int>(t->Stages.size()) - 1) return false;
  if (TutorialStage* s = t->Stages[static_cast<std::size_t>(stageIndex)].get()) s->StageCompleted();
  return true;
}

void TutorialManager::TutorialCompleted() {
  engine().prefs().set_int(kTutorialsCompletedKey, 1);
  // Switching the object off also ends every stage routine hosted here.
  game_object().set_active(false);
}

void TutorialManager::DebugLog(const std::string& message, DebugType type) {
  TutorialManager* m = Instance.get();
  if (!m || !m->DebugMode) return;
  engine::log_info(DebugLogText(message, type));
}

const engine::CallTable* TutorialManager::call_table() const {
  static const auto table = engine::make_calls<TutorialManager>(
      {{"ShowNextTutorial", &TutorialManager::ShowNextTutorial}, {"TutorialCompleted", &TutorialManager::TutorialCompleted}});
  return &table;
}

}  // namespace QUENTARO::TUTORIAL_SYSTEM
