// The pointing hand: presses at A, optionally drags to B, releases and starts over for as long as
// it is switched on. The hand is a world sprite or an interface image; the gesture is the same.
#pragma once

#include <cstdint>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "tutorial/TutorialModule.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

enum class TransformSpaceType : int32_t { ThreeD = 0, UI = 1 };
enum class HandMovementType : int32_t { Movement = 0, ClickOnly = 1 };

class TutorialModule_DynamicHand : public TutorialModule {
 public:
  TransformSpaceType TransformSpace = TransformSpaceType::ThreeD;
  enum HandMovementType HandMovementType = HandMovementType::Movement;
  engine::Ref<engine::GameObject> A;
  engine::Ref<engine::GameObject> B;
  engine::Vec3 offset{0, 0, 0};
  float speed = 1;
  float waitingTime = 0.5f;
  float waitTimeForReplay = 1;
  engine::SpriteRef normalHand;
  engine::SpriteRef clickHand;
  engine::Ref<engine::SpriteRenderer> hand;
  engine::Ref<engine::Image> handImage;
  engine::RoutineHandle loopRoutine;

  engine::Routine ActiveTheModuleEnum() override;
  std::string_view type_name() const override { return "TutorialModule_DynamicHand"; }

 private:
  engine::Routine StartLoop();
  engine::GameObject* Display() const;  // the hand display of the chosen space
  void Show(const engine::SpriteRef& sprite) const;
};

}  // namespace QUENTARO::TUTORIAL_SYSTEM
