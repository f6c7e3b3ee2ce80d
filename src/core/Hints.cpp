// A hint is worked out afresh on each request and dropped as soon as the board changes under it.
#include "core/Hints.h"

#include "board/BoardSpace.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/Language.h"
#include "platform/Log.h"

namespace taut {

// A manager missing at this moment is skipped, and its event then never hides a hint, as the
// subscriptions are made only here.
void Hints::on_start() {
  if (GameController* gc = GameController::Instance()) gc->OnBandsChanged.add(*this, [this] { HideHint(); }, "HideHint");
  if (GameManager* gm = GameManager::Instance()) gm->OnGameWin.add(*this, [this] { HideHint(); }, "HideHint");
}

void Hints::ShowHint() {
  GameManager* gm = GameManager::Instance();
  GameController* gc = GameController::Instance();
  // Returns without touching a hint already shown.
  if (!gm || !gm->IsPlaying() || !gc) return;
  const puzzle::Play& play = gc->BoardInPlay();
  puzzle::Hint hint = puzzle::next_hint(play.level(), play.bands());
  // Nothing to say also takes down an earlier hint.
  if (hint.kind == puzzle::Hint::Kind::None) {
    HideHint();
    return;
  }
  // The clue index is checked at both ends before use. With no clue the number is empty, and a
  // placeholder in the reason is filled with nothing.
  const std::string number = hint.clue >= 0 && static_cast<std::size_t>(hint.clue) < play.level().clues.size()
                                 ? std::to_string(play.level().clues[static_cast<std::size_t>(hint.clue)].value)
                                 : "";
  Shown shown{hint, {}, {}, TrFormat(hint.reason_words, {number})};
  const puzzle::Rect& r = hint.band;
  // A band to take away has one point, its middle: column 2 and width 3 give 2 + 1.5 = 3.5 for
  // column_x. A band to draw has two, the ends of its stroke.
  if (hint.kind == puzzle::Hint::Kind::WrongBand) {
    shown.from = shown.to = {board::column_x(r.col + r.w * 0.5f), board::kBandHeight, board::row_z(r.row + r.h * 0.5f)};
  } else if (std::optional<puzzle::Stroke> stroke = play.level().stroke_for(r)) {
    shown.from = board::post_position(stroke->from.i, stroke->from.j, board::kBandHeight);
    shown.to = board::post_position(stroke->to.i, stroke->to.j, board::kBandHeight);
  } else {
    return;  // the answer's bands are always drawable; a level that says otherwise gets no hint
  }
  // Stored before the event, so listeners find the new hint in Current().
  current = shown;
  engine::log_info("[game] hint: " + hint.reason);
  OnHintShown.raise();
}

void Hints::HideHint() {
  // Runs on every change of the bands, so OnHintHidden is raised only when a hint was up. The hint
  // is cleared first, and listeners see none.
  if (!current) return;
  current.reset();
  OnHintHidden.raise();
}

}  // namespace taut
