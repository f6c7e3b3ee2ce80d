// Brings up the analytics SDK when its scene starts.
#pragma once

#include "platform/Component.h"

namespace taut {

class GA_Initialize : public engine::Component {
 public:
  void on_start() override;
};

}  // namespace taut
