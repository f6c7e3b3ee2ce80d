// The arrow's activation (restart the idle animations) and its follow step, after all updates so it
// sees where the target ended up this frame.
#include "tutorial/TutorialModule_Arrow.h"

#include "platform/Engine.h"
#include "tutorial/TutorialManager.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

engine::Routine TutorialModule_Arrow::ActiveTheModuleEnum() {
  TweenData.TweenAnimation(*this);
  co_await engine::next_frame();
}

void TutorialModule_Arrow::on_late_update() {
  if (!IsActive || ArrowType == ArrowMovementType::Static) return;
  engine::GameObject* target = Target.get();
  if (!target) {
    TutorialManager::DebugLog("(" + game_object().name + ") Follow Target is null", DebugType::Error);
    return;
  }
  engine::Vec3 goal = target->transform().position() + followOffset;
  float k = engine::clamp01(engine().delta_time() * followSpeed);
  engine::Vec3 p = transform().position();
  transform().set_position(p + (goal - p) * k);
}

}  // namespace QUENTARO::TUTORIAL_SYSTEM
