// Scene wiring between the game's hints and the walkthrough's pointing hand: a hint moves the
// hand's two ends onto its posts (or onto the band to take away) and writes its reason on the
// in-game screen; a hint that is dropped takes both away again.
#pragma once

#include "core/Hints.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/UI.h"
#include "tutorial/TutorialModule_DynamicHand.h"

namespace scenes {

class HintLink : public engine::Component {
 public:
  engine::Ref<taut::Hints> hints;
  engine::Ref<QUENTARO::TUTORIAL_SYSTEM::TutorialModule_DynamicHand> hand;
  engine::Ref<engine::GameObject> reasonPanel;
  engine::Ref<engine::Text> reasonText;

  void on_start() override;

 private:
  void Show();
  void Hide();
};

}  // namespace scenes
