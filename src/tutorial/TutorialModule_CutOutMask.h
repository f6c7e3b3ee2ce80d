// A screen-covering tint with a rounded rectangular hole the player sees and touches through. It is
// laid out entirely while editing and does nothing at run time.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/UI.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

class TutorialModule_CutOutMask : public engine::Component {
 public:
  float MaskRadius = 0.8f;
  engine::Vec2 HolePosition{0, 0};
  engine::Vec2 HoleScale{0, 0};
  bool RaycastTarget = true;
  engine::Color MaskColor;
  engine::Ref<engine::Image> MaskObject;
  engine::Ref<engine::RectTransform> Parent;
  engine::Ref<engine::Image> A, B, C, D;

  void on_edit() override;
  std::string_view type_name() const override { return "TutorialModule_CutOutMask"; }

  // The sliced sprite's border shrinks as the multiplier grows; 0 gives the roundest corners.
  static float CornerMultiplier(float maskRadius);
};

}  // namespace QUENTARO::TUTORIAL_SYSTEM
