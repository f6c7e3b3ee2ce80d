// Placement bounds for the guides overlay.
#include "presentation/Utilities.h"

namespace taut {

void Utilities::DrawBounds(engine::Bounds b, float) {
  // Only the last few placements are worth seeing.
  if (recent_bounds.size() >= 8) recent_bounds.erase(recent_bounds.begin());
  recent_bounds.push_back(b);
}

void Utilities::on_draw_guides(engine::Guides& g) {
  for (auto& b : recent_bounds) g.wire_cube(b.center, b.size, engine::Color(1, 0.8f, 0.1f));
}

}  // namespace taut
