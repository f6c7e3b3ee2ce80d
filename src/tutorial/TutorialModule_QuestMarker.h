// Keeps a marker image on screen over a world target: clamped inside the screen, flipped to the
// other edge when the target is behind the camera, with an optional distance label.
#pragma once

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "tutorial/TutorialModule.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

class TutorialModule_QuestMarker : public TutorialModule {
 public:
  engine::Ref<engine::GameObject> Target;
  engine::Vec3 Offset{0, 0, 0};
  bool ShowDistanceText = true;
  engine::Ref<engine::Image> questMarkerImage;
  engine::Ref<engine::Text> distanceText;
  engine::Ref<engine::Camera> cam;

  void on_start() override;
  void on_edit() override;
  void on_update() override;
  std::string_view type_name() const override { return "TutorialModule_QuestMarker"; }

 private:
  void Init();
  void UpdateMarkerPosition();
};

}  // namespace QUENTARO::TUTORIAL_SYSTEM
