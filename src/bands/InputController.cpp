// The per-frame pointer step.
#include "bands/InputController.h"

#include "bands/ItemManager.h"
#include "bands/RubberBand.h"
#include "board/BoardSpace.h"
#include "core/GameManager.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Render.h"
#include "platform/Scene.h"

namespace taut {

namespace {
constexpr float kRayLength = 20;
}

// A panel counts only while it and its parents are active; a reference that yields no object is
// skipped.
bool InputController::BoardCovered() const {
  for (const auto& panel : coveredBy)
    if (const engine::GameObject* o = panel.get(); o && o->active_in_hierarchy()) return true;
  return false;
}

// A scene without an InputController counts as uncovered, so only the game state decides there.
bool InputController::BoardTakesInput(engine::Scene& scene) {
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->IsPlaying()) return false;
  const InputController* input = scene.find_object_of_type<InputController>();
  return !input || !input->BoardCovered();
}

void InputController::CheckInput() {
  GameManager* gm = GameManager::Instance();
  if (!gm || gm->GameStatus != GameStatus::Playing || BoardCovered()) {
    // The level ended (or a panel came over the board) mid-drag: the drag ends with it instead of
    // staying half-drawn on the board.
    if (RubberBand* band = lastRubberBand.get()) band->Abandon();
    // Forgetting the band means a pointer still held when play resumes moves nothing until a fresh
    // press.
    lastRubberBand.reset();
    return;
  }
  engine::Camera* cam = engine().main_camera();
  if (!cam) return;
  engine::Input& input = engine().input();
  engine::Ray ray = cam->screen_point_to_ray(input.pointer_position());
  if (input.pointer_pressed()) {
    auto hit = engine::raycast(scene(), ray, kRayLength, GridLayer);
    if (!hit || hit->collider->game_object().tag != board::kCellTag) return;
    engine::Vec3 p;
    if (!IsOverlapBox(board::kPostTag, hit->point, p)) return;
    ItemManager* items = ItemManager::Instance();
    RubberBand* band = items ? items->CreateRubberBand() : nullptr;
    if (!band) return;
    lastRubberBand = engine::Ref<RubberBand>(band);
    // The band is anchored at the post's own position, not where the pointer hit.
    band->Init(p);
  } else if (input.pointer_held()) {
    auto hit = engine::raycast(scene(), ray, kRayLength, GridLayer);
    if (!hit || hit->collider->game_object().tag != board::kCellTag) return;
    engine::Vec3 diff = hit->point - lastPos;
    // Move reads only which components are non-zero: a drag from (1,0,2) to (1.5,0,2) gives
    // (1,0,0), so corner B follows and C stays. The threshold avoids dividing by zero when the
    // pointer rests.
    deltaPos = diff.length() <= 0.00001f ? engine::Vec3{} : diff / diff.length();
    lastPos = hit->point;
    // Time 0 places the corners at once instead of tweening them.
    if (RubberBand* band = lastRubberBand.get()) band->Move(lastPos, deltaPos, 0);
  } else if (input.pointer_released()) {
    if (RubberBand* band = lastRubberBand.get()) {
      band->SetThisRubberBand();
      lastRubberBand.reset();
    }
  }
}

// The box takes half extents, so a hit at x = 2.3 searches 1.8 to 2.8. The first collider with the
// tag wins, not the nearest; on failure `pos` is left zero.
bool InputController::IsOverlapBox(std::string_view tag, engine::Vec3 centerPos, engine::Vec3& pos) {
  pos = {};
  for (engine::Collider* c : engine::overlap_box(scene(), centerPos, {0.5f, 0.5f, 0.5f}))
    if (c->game_object().tag == tag) {
      pos = c->game_object().transform().position();
      return true;
    }
  return false;
}

}  // namespace taut
