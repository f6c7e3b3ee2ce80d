// The per-frame distance test; it fires once and then leaves the manager's list.
#include "tutorial/TutorialDistanceTrigger.h"

#include "platform/Math.h"
#include "tutorial/TutorialManager.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

void TutorialDistanceTrigger::CheckDistance() {
  if (_isCompleted) return;
  if (!A || !B) {
    TutorialManager::DebugLog(std::string("Tutorial Distance Trigger Error: ") + (!A ? "A" : "B") + " is null !!",
                              DebugType::Error);
    return;
  }
  float d = engine::distance(A->transform().position(), B->transform().position());
  if (!(d < MinDistance)) return;
  OnApproached.raise();
  _isCompleted = true;
  if (TutorialManager* m = TutorialManager::Instance.get()) m->OnUpdate.remove_last(this, "CheckDistance");
}

}  // namespace QUENTARO::TUTORIAL_SYSTEM
