// The hand restarts its gesture from the new ends each time a hint is shown.
#include "scenes/HintLink.h"

#include "board/BoardSpace.h"
#include "board/LevelProperties.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "scenes/Look.h"
#include "scenes/Walkthrough.h"

namespace scenes {

namespace TS = QUENTARO::TUTORIAL_SYSTEM;

void HintLink::on_start() {
  taut::Hints* h = hints.get();
  if (!h) return;
  h->OnHintShown.add(*this, [this] { Show(); }, "Show");
  h->OnHintHidden.add(*this, [this] { Hide(); }, "Hide");
  Hide();
}

void HintLink::on_update() {
  taut::Hints* h = hints.get();
  if (!h || !h->Current() || engine().time() == shownAt) return;
  const engine::Input& in = engine().input();
  if (in.pointer_pressed() || in.keys_pressed()) h->HideHint();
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
  shownAt = engine().time();
  // The outline runs round the band's cells, just inside its posts; the hand keeps off the
  // numbers of those cells.
  const puzzle::Rect& r = shown.hint.band;
  std::vector<engine::Vec3> numbers;
  if (auto* level = scene().find_object_of_type<taut::LevelProperties>())
    for (const puzzle::Clue& c : level->level.clues)
      if (r.contains(c.col, c.row)) numbers.push_back(taut::board::cell_centre(c.col, c.row, look::kBadgeY));
  if (auto* aside = m->game_object().get_component<HandAside>()) aside->numbers = numbers;
  if (engine::LineRenderer* l = outline.get()) {
    const float in = 0.12f, y = taut::board::kBandHeight;
    const float x0 = taut::board::column_x(r.col + in), x1 = taut::board::column_x(r.col + r.w - in);
    const float z0 = taut::board::row_z(r.row + in), z1 = taut::board::row_z(r.row + r.h - in);
    l->set_position_count(5);
    l->set_positions({{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, {x0, y, z0}});
    l->game_object().set_active(true);
  }
}

void HintLink::Hide() {
  if (TS::TutorialModule_DynamicHand* m = hand.get()) m->game_object().set_active(false);
  if (engine::GameObject* p = reasonPanel.get()) p->set_active(false);
  if (engine::LineRenderer* l = outline.get()) l->game_object().set_active(false);
}

}  // namespace scenes
