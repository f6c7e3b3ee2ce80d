// Verdicts of a numbered cell.
#include "board/GridChecker.h"

#include "bands/RubberBand.h"
#include "board/BoardSpace.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Tween.h"
#include "platform/UI.h"
#include "presentation/VisualManager.h"

namespace taut {

// The name here must match the string passed to invoke in NumberAnimation; the static table is
// built on the first call and shared by every instance.
const engine::CallTable* GridChecker::call_table() const {
  static const engine::CallTable table =
      engine::make_calls<GridChecker>({{"NumberRotateAnim", &GridChecker::NumberRotateAnim}});
  return &table;
}

void GridChecker::on_start() { ChangeNumberColors(false); }

// A Count of 3 shows numbers[2] alone. A Count past the list hides them all, and zero or less
// leaves them as they are.
void GridChecker::on_edit() {
  if (Count <= 0) return;
  for (auto& n : numbers)
    if (auto* o = n.get()) o->set_active(false);
  if (static_cast<std::size_t>(Count) <= numbers.size())
    if (auto* o = numbers[static_cast<std::size_t>(Count - 1)].get()) o->set_active(true);
}

void GridChecker::on_draw_guides(engine::Guides& g) {
  g.wire_cube(transform().position(), {1, 1, 1}, engine::Color(0, 0, 1));
}

// CheckWinStatus calls this on its numbered cells after a band change, so repeated calls with the
// same band must give the same verdict.
bool GridChecker::RubberIsCorrect() {
  bool verdict = false;
  auto hits = engine::overlap_box(scene(), transform().position(), {0.5f, 0.5f, 0.5f});
  for (engine::Collider* c : hits) {
    if (c->game_object().tag != board::kBandTag) continue;
    RubberBand* band = c->game_object().get_component<RubberBand>();
    if (!band) break;
    GridChecker* owner = band->LastGridChecker.get();
    // The first number to match claims the band. With two 6s under one six-cell band, the first
    // checked passes and the other fails. A wrong count claims nothing, leaving the band open to
    // the next number.
    if (!owner || owner == this) {
      verdict = band->GetGridCounts() == Count;
      if (verdict) band->LastGridChecker = engine::Ref<GridChecker>(this);
      band->SettledAnimation(verdict);
    }
    break;
  }
  // Also reached with no band over the cell, which turns the number back to red.
  ChangeNumberColors(verdict);
  NumberAnimation(verdict);
  // Raised on each passing check, not just the first.
  if (verdict) OnCorrectMatch.raise();
  return verdict;
}

void GridChecker::ChangeNumberColors(bool correct) {
  if (engine::GameObject* mark = satisfiedMark.get()) mark->set_active(correct);
  VisualManager* vm = VisualManager::Instance();
  if (!vm) return;
  engine::MaterialRef mat = correct ? vm->GreenMat() : vm->RedMat();
  for (auto& n : numbers) {
    engine::GameObject* o = n.get();
    // Inactive numbers are skipped, so with none active nothing is recoloured.
    if (!o || !o->active_self()) continue;
    // Numbers are drawn as world-space labels; both kinds of renderer take the colour.
    for (auto* r : game_object().get_components_in_children<engine::MeshRenderer>()) r->material = mat;
    for (auto* t : game_object().get_components_in_children<engine::Text>())
      if (mat) t->color = mat->color;
  }
}

void GridChecker::NumberAnimation(bool correct) {
  engine::GameObject* holder = transform().child(0);
  if (!holder) return;
  auto& tweens = engine().tweens();
  tweens.kill(*holder);
  if (correct) {
    // Later passing checks stop here, so the hop plays once until a failed check clears the flag.
    if (animatePlayed) return;
    animatePlayed = true;
    // With motion reduced the number only turns green, its ring round it.
    if (VisualManager* vm = VisualManager::Instance(); vm && vm->ReducedMotion) return;
    invoke("NumberRotateAnim", 0.125f);
    // The tween finishes later, so the callback holds a Ref and tests it before lowering the
    // number.
    engine::Ref<engine::GameObject> h(holder);
    tweens.local_move_y(*holder, 2.0f, 0.2f).on_complete([h, &tweens] {
      if (auto* o = h.get()) tweens.local_move_y(*o, 0.5f, 0.2f);
    });
  } else {
    animatePlayed = false;
    tweens.local_move_y(*holder, 0.5f, 0.25f);
  }
}

void GridChecker::NumberRotateAnim() {
  engine::GameObject* holder = transform().child(0);
  if (!holder) return;
  if (auto* anim = holder->get_component_in_children<engine::Animator>()) anim->play("numberRotateAnim");
}

}  // namespace taut
