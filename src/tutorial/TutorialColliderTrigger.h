// A stage trigger that fires when something with the right tag touches a collider. A plain record
// kept inside its stage; Initialize prepares the collider and listens on it.
#pragma once

#include <string>

#include "platform/Object.h"
#include "platform/Physics.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

class TutorialColliderTrigger {
 public:
  std::string TargetTag;
  bool IsTrigger = false;
  bool Collider2D = false;
  engine::Ref<engine::Collider> TargetCollider;
  engine::Ref<engine::Collider2D> TargetCollider2D;

  void Initialize(int tutorialIndex, int stageIndex, bool startTheStage);
};

}  // namespace QUENTARO::TUTORIAL_SYSTEM
