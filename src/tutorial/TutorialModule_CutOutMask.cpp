// The mask's edit step: tint and touch flag for every piece, corner rounding and the hole's place.
#include "tutorial/TutorialModule_CutOutMask.h"

#include <algorithm>

#include "platform/GameObject.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

float TutorialModule_CutOutMask::CornerMultiplier(float maskRadius) {
  return std::clamp((1 - maskRadius) * 20, 0.0f, 20.0f);
}

void TutorialModule_CutOutMask::on_edit() {
  engine::Image* pieces[] = {MaskObject.get(), A.get(), B.get(), C.get(), D.get()};
  for (engine::Image* p : pieces)
    if (p) p->raycast_target = RaycastTarget;
  if (engine::Image* m = MaskObject.get()) m->pixels_per_unit_multiplier = CornerMultiplier(MaskRadius);
  for (engine::Image* p : pieces)
    if (p) p->color = MaskColor;
  if (engine::Image* m = MaskObject.get())
    if (auto* rt = m->game_object().get_component<engine::RectTransform>()) {
      rt->set_anchored_position(HolePosition);
      rt->size_delta = HoleScale;
    }
}

}  // namespace QUENTARO::TUTORIAL_SYSTEM
