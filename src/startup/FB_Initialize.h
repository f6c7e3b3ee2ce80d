// Brings up the social-network SDK when its scene loads, or reports an app activation when it is
// already up.
#pragma once

#include "platform/Component.h"

namespace engine {
class Services;
}

namespace taut {

class FB_Initialize : public engine::Component {
 public:
  void on_create() override;

 private:
  static void InitCallback(engine::Services& services);
};

}  // namespace taut
