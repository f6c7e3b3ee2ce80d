// Pin colouring and sinking.
#include "board/Grid.h"

#include "platform/Engine.h"
#include "platform/Tween.h"

namespace taut {

// Fills one renderer slot per pin, null where none is found, so that SetMaterial recolours the
// cell without searching its children again.
void Grid::on_create() {
  GridPinMeshes.clear();
  for (auto& pin : GridPins) {
    engine::MeshRenderer* r = pin ? pin->get_component_in_children<engine::MeshRenderer>() : nullptr;
    GridPinMeshes.emplace_back(r);
  }
}

void Grid::SetMaterial(const engine::MaterialRef& mat) {
  for (auto& r : GridPinMeshes)
    if (auto* m = r.get()) m->material = mat;
}

void Grid::HideCapsules() {
  for (auto& ref : GridPins) {
    engine::GameObject* pin = ref.get();
    if (!pin) continue;
    // The callback runs after the half-second drop, so it holds a Ref and skips a pin destroyed
    // meanwhile.
    engine::Ref<engine::GameObject> keep(pin);
    engine().tweens().local_move_y(*pin, -0.6f, 0.5f).on_complete([keep] {
      if (auto* p = keep.get()) p->set_active(false);
    });
  }
}

}  // namespace taut
