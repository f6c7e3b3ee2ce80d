// Scene wiring between the game's hints and the walkthrough's pointing hand: a hint moves the
// hand's two ends onto its posts (or onto the band to take away) and writes its reason on the
// in-game screen and outlines the band or cell it is about; a hint that is dropped (the board
// changed, the level is won, or the player pressed or keyed anything) takes them all away again.
#pragma once

#include "core/Hints.h"
#include "platform/Component.h"
#include "platform/Render.h"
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
  // The band or cell the hint is about, outlined until the player's next press or key.
  engine::Ref<engine::LineRenderer> outline;

  void on_start() override;
  void on_update() override;

 private:
  void Show();
  void Hide();
  double shownAt = -1;  // the frame's time when the hint was shown: its own press does not count
};

}  // namespace scenes
