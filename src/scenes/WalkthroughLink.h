// Scene wiring between the level and the walkthrough: the first numbered cell's correct match
// calls the walkthrough's event trigger, and the closing word stays off while the win card is up
// (it is kept for the next board). The level is copied in after the scene is built, so the link is
// made at start, when every object of the level exists.
#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "tutorial/TutorialEventTrigger.h"

namespace scenes {

class WalkthroughLink : public engine::Component {
 public:
  engine::Ref<QUENTARO::TUTORIAL_SYSTEM::TutorialEventTrigger> trigger;
  engine::Ref<engine::GameObject> winPanel;
  engine::Ref<engine::GameObject> closing;  // the closing pop-up
  void on_start() override;
  void on_late_update() override;
};

}  // namespace scenes
