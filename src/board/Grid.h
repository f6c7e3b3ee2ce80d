// One board cell: a collider tagged as a cell (board/BoardSpace.h) and the pins that show, by colour and height, which
// band covers it. A cell keeps no record of its band; bands keep their cells.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Render.h"

namespace taut {

class Grid : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> GridPins;

  void SetMaterial(const engine::MaterialRef& mat);
  void HideCapsules();
  const std::vector<engine::Ref<engine::MeshRenderer>>& pinMeshes() const { return GridPinMeshes; }

  void on_create() override;

 private:
  std::vector<engine::Ref<engine::MeshRenderer>> GridPinMeshes;
};

}  // namespace taut
