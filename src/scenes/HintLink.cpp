// The hand restarts its gesture from the new ends each time a hint is shown.
#include "scenes/HintLink.h"

namespace scenes {

namespace TS = QUENTARO::TUTORIAL_SYSTEM;

void HintLink::on_start() {
  taut::Hints* h = hints.get();
  if (!h) return;
  h->OnHintShown.add(*this, [this] { Show(); }, "Show");
  h->OnHintHidden.add(*this, [this] { Hide(); }, "Hide");
  Hide();
}

void HintLink::Show() {
  taut::Hints* h = hints.get();
  TS::TutorialModule_DynamicHand* m = hand.get();
  if (!h || !h->Current() || !m) return;
  const taut::Hints::Shown& shown = *h->Current();
  if (m->A) m->A->transform().set_position(shown.from);
  if (m->B) m->B->transform().set_position(shown.to);
  // A band to take away is tapped, not drawn.
  m->HandMovementType = shown.hint.kind == puzzle::Hint::Kind::WrongBand ? TS::HandMovementType::ClickOnly
                                                                          : TS::HandMovementType::Movement;
  // Switched off half-way through a gesture, the hand may have been left shrunk.
  if (engine::SpriteRenderer* picture = m->hand.get()) picture->transform().set_local_scale(engine::Vec3::one());
  m->game_object().set_active(false);
  m->game_object().set_active(true);
  if (engine::Text* t = reasonText.get()) t->text = shown.reason;
  if (engine::GameObject* p = reasonPanel.get()) p->set_active(true);
}

void HintLink::Hide() {
  if (TS::TutorialModule_DynamicHand* m = hand.get()) m->game_object().set_active(false);
  if (engine::GameObject* p = reasonPanel.get()) p->set_active(false);
}

}  // namespace scenes
