// The link is one listener on the first numbered cell's editor-wired event, a watch on the win
// card and a watch on the pointer.
#include "scenes/WalkthroughLink.h"

#include "board/GridChecker.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Scene.h"

namespace scenes {

void WalkthroughLink::on_start() {
  auto* first = scene().find_object_of_type<taut::GridChecker>();
  auto* target = trigger.get();
  if (!first || !target) return;
  first->OnCorrectMatch.add(*target, [target] { target->CallMyEvent(); }, "FirstMatch.CallMyEvent");
}

// Switched off, the pop-up never shows (its entrance is a routine on it); its stage stays where it
// is, saved, so the walkthrough's next scene shows the word instead.
void WalkthroughLink::on_late_update() {
  engine::GameObject* win = winPanel.get();
  engine::GameObject* word = closing.get();
  if (win && word && win->active_in_hierarchy() && word->active_self()) word->set_active(false);
}

// Two bands on the board at once, the hand's and the player's, would say two things at once: the
// hand is switched off while a finger is down, and starts its gesture afresh a while after the
// finger lifts, unless its stage ended meanwhile.
void WalkthroughLink::on_update() {
  QUENTARO::TUTORIAL_SYSTEM::TutorialModule_DynamicHand* h = hand.get();
  if (!h) return;
  engine::GameObject& shown = h->game_object();
  const engine::Input& in = engine().input();
  if (in.pointer_pressed() || in.pointer_held()) {
    if (shown.active_self()) {
      shown.set_active(false);
      handAway = true;
    }
    handBackAt = engine().time() + kHandReturnSeconds;
    return;
  }
  if (!handAway || engine().time() < handBackAt) return;
  handAway = false;
  auto* stage = handStage.get();
  if (!stage || stage->StageIsCompleted || shown.active_self()) return;
  // Switched off half-way through a gesture, the hand may have been left shrunk.
  if (engine::SpriteRenderer* picture = h->hand.get()) picture->transform().set_local_scale(engine::Vec3::one());
  shown.set_active(true);
}

}  // namespace scenes
