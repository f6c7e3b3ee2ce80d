// Finding the marker's parts, and placing it each frame. On a screen-space canvas world units are
// screen pixels, so the marker is placed directly in pixels.
#include "tutorial/TutorialModule_QuestMarker.h"

#include <algorithm>
#include <string>

#include "platform/Engine.h"
#include "tutorial/TutorialManager.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

void TutorialModule_QuestMarker::on_start() { Init(); }
void TutorialModule_QuestMarker::on_edit() { Init(); }

void TutorialModule_QuestMarker::on_update() {
  if (IsActive && questMarkerImage) UpdateMarkerPosition();
}

void TutorialModule_QuestMarker::Init() {
  if (!questMarkerImage) questMarkerImage = game_object().get_component<engine::Image>();
  if (!distanceText) distanceText = game_object().get_component_in_children<engine::Text>(false);
  if (!cam) cam = engine().main_camera();
  if (engine::Text* t = distanceText.get()) t->text.clear();
}

void TutorialModule_QuestMarker::UpdateMarkerPosition() {
  engine::GameObject* target = Target.get();
  if (!target) {
    TutorialManager::DebugLog("Quest Marker (" + game_object().name + ")  --> Target Null !", DebugType::Error);
    return;
  }
  engine::Camera* camera = cam.get();
  if (!camera) return;
  engine::Image& marker = *questMarkerImage;
  auto [corner, size] = marker.pixel_adjusted_rect();
  float halfW = size.x / 2, halfH = size.y / 2;
  engine::Vec2 screen = engine().screen_size();
  float W = screen.x, H = screen.y;

  engine::Vec3 targetPos = target->transform().position();
  engine::Vec3 projected = camera->world_to_screen(targetPos + Offset);
  float sx = projected.x, sy = projected.y;
  // A target behind us projects mirrored; showing it on the far edge points the player round.
  engine::Vec3 camPos = camera->transform().position();
  if (engine::dot(targetPos - camPos, camera->transform().forward()) < 0) sx = sx < W / 2 ? W - halfW : halfW;

  // std::clamp needs lo <= hi; a marker wider than the screen is pinned to its low bound.
  float x = std::max(halfW, std::min(sx, W - halfW));
  float y = std::max(halfH, std::min(sy, H - halfH));
  marker.transform().set_position({x, y, 0});

  if (ShowDistanceText)
    if (engine::Text* t = distanceText.get())
      t->text = std::to_string(static_cast<long long>(engine::distance(camPos, targetPos))) + "m";
}

}  // namespace QUENTARO::TUTORIAL_SYSTEM
