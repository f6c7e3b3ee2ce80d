// Scene wiring between the level and the walkthrough: the first numbered cell's correct match
// calls the walkthrough's event trigger, the closing word stays off while the win card is up
// (it is kept for the next board), and the hand that shows the drag steps aside while the
// player's own finger is down. The level is copied in after the scene is built, so the link is
// made at start, when every object of the level exists.
#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "tutorial/TutorialEventTrigger.h"
#include "tutorial/TutorialModule_DynamicHand.h"
#include "tutorial/TutorialStage.h"

namespace scenes {

class WalkthroughLink : public engine::Component {
 public:
  engine::Ref<QUENTARO::TUTORIAL_SYSTEM::TutorialEventTrigger> trigger;
  engine::Ref<engine::GameObject> winPanel;
  engine::Ref<engine::GameObject> closing;  // the closing pop-up
  engine::Ref<QUENTARO::TUTORIAL_SYSTEM::TutorialModule_DynamicHand> hand;  // the drag's hand
  engine::Ref<QUENTARO::TUTORIAL_SYSTEM::TutorialStage> handStage;          // the stage that shows it
  // How long the hand stays away after the finger lifts: long enough for a band just let go to
  // be checked, so a first band that ends the stage never sees the hand come back.
  static constexpr double kHandReturnSeconds = 1.0;

  void on_start() override;
  void on_update() override;
  void on_late_update() override;

 private:
  bool handAway = false;
  double handBackAt = 0;
};

}  // namespace scenes
