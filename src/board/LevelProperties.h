// Carried by every level template: the board size the level is played on.
#pragma once

#include "board/GridSize.h"
#include "platform/Component.h"

namespace taut {

class LevelProperties : public engine::Component {
 public:
  taut::GridSize GridSize = taut::GridSize::x3_3;
};

}  // namespace taut
