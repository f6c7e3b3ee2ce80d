// Carried by every level template: the board size the level is played on, and the puzzle level the
// template was built from, for whatever needs the puzzle rather than its objects.
#pragma once

#include "board/GridSize.h"
#include "platform/Component.h"
#include "puzzle/Level.h"

namespace taut {

class LevelProperties : public engine::Component {
 public:
  taut::GridSize GridSize = taut::GridSize::x3_3;
  puzzle::Level level;

  // Both fields from the one level, so that they cannot disagree.
  void set_level(const puzzle::Level& built_from) {
    level = built_from;
    GridSize = built_from.size;
  }
};

}  // namespace taut
