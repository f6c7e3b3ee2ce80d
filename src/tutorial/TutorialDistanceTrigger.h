// A stage trigger that fires once when two objects come closer than a distance. A plain record
// kept inside its stage; its check runs from the manager's per-frame list.
#pragma once

#include "platform/GameObject.h"
#include "platform/Object.h"
#include "tutorial/StandardAction.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

class TutorialDistanceTrigger {
 public:
  engine::Ref<engine::GameObject> A;
  engine::Ref<engine::GameObject> B;
  float MinDistance = 0.1f;
  bool _isCompleted = false;
  StandardAction OnApproached;

  void CheckDistance();
};

}  // namespace QUENTARO::TUTORIAL_SYSTEM
