// A debug hook of band placement: the area it searched is kept for the guides overlay and has no
// effect on the game.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Render.h"

namespace taut {

class Utilities : public engine::Component {
 public:
  static void DrawBounds(engine::Bounds b, float delay);
  void on_draw_guides(engine::Guides& g) override;
  static const std::vector<engine::Bounds>& recent() { return recent_bounds; }

 private:
  static inline std::vector<engine::Bounds> recent_bounds;
};

}  // namespace taut
