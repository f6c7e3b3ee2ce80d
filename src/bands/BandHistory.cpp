// The board is compared only once it stands still, so a gesture is whatever one press left behind.
#include "bands/BandHistory.h"

#include <algorithm>

#include "bands/ItemManager.h"
#include "bands/RubberBand.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "platform/Engine.h"
#include "platform/Scene.h"

namespace taut {

namespace {
bool lying(const RubberBand& b) { return b.IsSettled() && !b.IsDestroyed() && b.A; }
bool drawing(engine::Scene& scene) {
  for (RubberBand* b : scene.find_objects_of_type<RubberBand>())
    if (!b->IsSettled() && !b->IsDestroyed()) return true;
  return false;
}
bool holds(const BandHistory::Board& board, const BandHistory::Band& band) {
  for (const auto& b : board)
    if (b == band) return true;
  return false;
}
}  // namespace

void BandHistory::on_start() {
  if (GameController* gc = GameController::Instance())
    gc->OnBandsChanged.add(*this, [this] {
      dirty = true;
      lastChange = engine().time();
    }, "BandsChanged");
}

BandHistory::Board BandHistory::Current() {
  Board board;
  for (RubberBand* b : scene().find_objects_of_type<RubberBand>())
    if (lying(*b)) board.push_back({b->A->transform().position(), b->FarCorner(), b->colourOrder});
  return board;
}

void BandHistory::on_update() {
  if (replaying || !dirty || engine().time() - lastChange < kQuietSeconds || drawing(scene())) return;
  dirty = false;
  Board now = Current();
  if (now == committed) return;
  done.push_back({committed, now});
  undone.clear();
  committed = std::move(now);
}

void BandHistory::Undo() {
  GameManager* gm = GameManager::Instance();
  if (!CanUndo() || !gm || !gm->IsPlaying() || drawing(scene())) return;
  Gesture g = done.back();
  done.pop_back();
  undone.push_back(g);
  start_routine(GoTo(g.before));
}

void BandHistory::Redo() {
  GameManager* gm = GameManager::Instance();
  if (!CanRedo() || !gm || !gm->IsPlaying() || drawing(scene())) return;
  Gesture g = undone.back();
  undone.pop_back();
  done.push_back(g);
  start_routine(GoTo(g.after));
}

engine::Routine BandHistory::GoTo(Board target) {
  replaying = true;
  // Taken away as a tap takes them, then drawn as the pointer draws them, one a frame: the cells,
  // pins, posts, sounds and checks follow exactly as they would for the player.
  for (RubberBand* b : scene().find_objects_of_type<RubberBand>()) {
    if (!lying(*b)) continue;
    if (!holds(target, {b->A->transform().position(), b->FarCorner(), b->colourOrder})) b->DestroyMe();
  }
  Board now = Current();
  for (const Band& band : target) {
    if (holds(now, band)) continue;
    ItemManager* items = ItemManager::Instance();
    RubberBand* made = items ? items->CreateRubberBand() : nullptr;
    if (!made) continue;
    engine::Ref<RubberBand> ref(made);
    made->colourOrder = band.colourOrder;
    made->Init(band.anchor);
    engine::Vec3 towards = band.far - band.anchor;
    made->Move(band.far, towards / std::max(towards.length(), 1e-6f), 0);
    co_await engine::next_frame();  // the drag's checks run, as after a frame of dragging
    if (RubberBand* b = ref.get()) b->SetThisRubberBand();
    co_await engine::next_frame();
  }
  co_await engine::wait_seconds(kQuietSeconds);
  committed = Current();
  dirty = false;
  replaying = false;
}

}  // namespace taut
