// The start scene's one task: load the game scene as soon as it starts.
#pragma once

#include "platform/Component.h"

namespace taut {

class FirstSceneLoad : public engine::Component {
 public:
  void on_start() override;
};

}  // namespace taut
