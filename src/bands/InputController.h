// Turns the pointer into band operations once per frame, only while a level is played and no
// panel covers the board: a press near a post starts a band, a drag stretches it, a release hands
// it to placement.
#pragma once

#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Physics.h"

namespace taut {

class RubberBand;

class InputController : public engine::Component {
 public:
  engine::LayerMask GridLayer = engine::kAllLayers;
  engine::Vec3 lastPos{};
  engine::Vec3 deltaPos{};
  engine::Ref<RubberBand> lastRubberBand;
  // Panels that, while shown, cover the board: it takes no touch or key under them.
  std::vector<engine::Ref<engine::GameObject>> coveredBy;

  bool BoardCovered() const;
  // Whether the board takes the player's touches and keys now: a level in play, uncovered.
  static bool BoardTakesInput(engine::Scene& scene);

  bool IsOverlapBox(std::string_view tag, engine::Vec3 centerPos, engine::Vec3& pos);

  void on_update() override { CheckInput(); }

 private:
  void CheckInput();
};

}  // namespace taut
