// A pointing arrow that trails a target (or stays put) and plays its idle animations.
#pragma once

#include <cstdint>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "tutorial/TutorialModule.h"
#include "tutorial/TweenData.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

enum class ArrowMovementType : int32_t { Follow = 0, Static = 1 };

class TutorialModule_Arrow : public TutorialModule {
 public:
  ArrowMovementType ArrowType = ArrowMovementType::Follow;
  engine::Ref<engine::GameObject> Target;
  engine::Vec3 followOffset{0, 0, 0};
  float followSpeed = 0;
  class TweenData TweenData;

  engine::Routine ActiveTheModuleEnum() override;
  void on_late_update() override;
  std::string_view type_name() const override { return "TutorialModule_Arrow"; }
};

}  // namespace QUENTARO::TUTORIAL_SYSTEM
