// Band creation.
#include "bands/ItemManager.h"

#include "bands/RubberBand.h"
#include "core/GameController.h"
#include "platform/Engine.h"

namespace taut {

// Null when nothing was instantiated or the object carries no RubberBand, so callers must test the
// result before calling Init on it.
RubberBand* ItemManager::CreateRubberBand() {
  engine::GameObject* obj = engine().instantiate(rubberBandTemplate, &game_object());
  RubberBand* band = obj ? obj->get_component<RubberBand>() : nullptr;
  if (GameController* gc = GameController::Instance()) gc->CreatedRubberBand();
  return band;
}

}  // namespace taut
