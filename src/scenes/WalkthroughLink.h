// Scene wiring between the level and the walkthrough: the first numbered cell's correct match
// calls the walkthrough's event trigger. The level is copied in after the scene is built, so the
// link is made at start, when every object of the level exists.
#pragma once

#include "platform/Component.h"
#include "tutorial/TutorialEventTrigger.h"

namespace scenes {

class WalkthroughLink : public engine::Component {
 public:
  engine::Ref<QUENTARO::TUTORIAL_SYSTEM::TutorialEventTrigger> trigger;
  void on_start() override;
};

}  // namespace scenes
