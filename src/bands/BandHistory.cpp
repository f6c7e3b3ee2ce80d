// The board is compared only once it stands still, so a gesture is whatever one press left behind.
#include "bands/BandHistory.h"

#include <algorithm>

#include "bands/ItemManager.h"
#include "bands/RubberBand.h"
#include "board/BoardSpace.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "platform/Engine.h"
#include "platform/Scene.h"

namespace taut {

namespace {
bool drawing(engine::Scene& scene) {
  for (RubberBand* b : scene.find_objects_of_type<RubberBand>())
    if (!b->IsSettled() && !b->IsDestroyed()) return true;
  return false;
}
bool holds(const BandHistory::Board& board, const puzzle::Rect& cells) {
  return std::any_of(board.begin(), board.end(), [&](const BandHistory::Band& b) { return b.cells == cells; });
}
// The bands of `a` that `b` does not hold, in the order of `a`.
BandHistory::Board without(const BandHistory::Board& a, const BandHistory::Board& b) {
  BandHistory::Board out;
  for (const auto& band : a)
    if (!holds(b, band.cells)) out.push_back(band);
  return out;
}
// The board a move leaves: `board` with what it takes off gone and what it lays added.
BandHistory::Board apply(const BandHistory::Board& board, const BandHistory::Board& off, const BandHistory::Board& laid) {
  BandHistory::Board out = without(board, off);
  for (const auto& band : laid)
    if (!holds(out, band.cells)) out.push_back(band);
  return out;
}
// The post across the band from the one it was drawn from.
puzzle::Corner far_post(const BandHistory::Band& b) {
  return {b.from.i == b.cells.col ? b.cells.col + b.cells.w : b.cells.col,
          b.from.j == b.cells.row ? b.cells.row + b.cells.h : b.cells.row};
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
  GameController* gc = GameController::Instance();
  if (!gc) return board;
  for (const puzzle::Rect& cells : gc->BoardInPlay().bands()) {
    const RubberBand* band = gc->BandOver(cells);
    board.push_back({cells, band ? band->AnchorPost() : puzzle::Corner{cells.col, cells.row},
                     band ? band->colourOrder : 0});
  }
  return board;
}

void BandHistory::on_update() {
  if (replaying || !dirty || engine().time() - lastChange < kQuietSeconds || drawing(scene())) return;
  dirty = false;
  Board now = Current();
  Move move{without(committed, now), without(now, committed)};
  if (move.off.empty() && move.laid.empty()) return;
  done.push_back(std::move(move));
  undone.clear();
  committed = std::move(now);
}

void BandHistory::Undo() {
  GameManager* gm = GameManager::Instance();
  if (!CanUndo() || !gm || !gm->IsPlaying() || drawing(scene())) return;
  const Move move = done.back();
  done.pop_back();
  undone.push_back(move);
  ++undoCount;
  start_routine(GoTo(apply(committed, move.laid, move.off)));
}

void BandHistory::Redo() {
  GameManager* gm = GameManager::Instance();
  if (!CanRedo() || !gm || !gm->IsPlaying() || drawing(scene())) return;
  const Move move = undone.back();
  undone.pop_back();
  done.push_back(move);
  start_routine(GoTo(apply(committed, move.off, move.laid)));
}

engine::Routine BandHistory::GoTo(Board target) {
  replaying = true;
  // Taken away as a tap takes them, then drawn as the pointer draws them, one a frame: the cells,
  // pins, posts, sounds and checks follow exactly as they would for the player.
  if (GameController* gc = GameController::Instance()) {
    const std::vector<puzzle::Rect> lying = gc->BoardInPlay().bands();  // a copy: each removal changes it
    for (const puzzle::Rect& cells : lying)
      if (!holds(target, cells))
        if (RubberBand* b = gc->BandOver(cells)) b->DestroyMe();
  }
  for (const Band& band : target) {
    GameController* gc = GameController::Instance();
    if (!gc) break;
    const std::vector<puzzle::Rect>& now = gc->BoardInPlay().bands();
    if (std::find(now.begin(), now.end(), band.cells) != now.end()) continue;
    ItemManager* items = ItemManager::Instance();
    RubberBand* made = items ? items->CreateRubberBand() : nullptr;
    if (!made) continue;
    engine::Ref<RubberBand> ref(made);
    made->colourOrder = band.colourOrder;
    const puzzle::Corner to = far_post(band);
    const engine::Vec3 anchor = board::post_position(band.from.i, band.from.j, board::kBandHeight);
    const engine::Vec3 far = board::post_position(to.i, to.j, board::kBandHeight);
    made->Init(anchor);
    engine::Vec3 towards = far - anchor;
    made->Move(far, towards / std::max(towards.length(), 1e-6f), 0);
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
