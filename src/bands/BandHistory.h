// Undo and redo of whole gestures. A gesture is what one press did to the board in play: a
// placement with the bands it pushed off, or a tap that took one away. The history watches the
// board settle after each change and keeps each gesture as a move on it, the bands it took off and
// the bands it laid; going back or forth replays the difference through the steps the pointer uses.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Routine.h"
#include "puzzle/Level.h"

namespace taut {

class BandHistory : public engine::Component {
 public:
  // One band lying on the board: the cells it covers, the post it was drawn from, its colour. The
  // same band is the same cells; its post and colour go with it.
  struct Band {
    puzzle::Rect cells;
    puzzle::Corner from;
    int colourOrder = 0;
  };
  using Board = std::vector<Band>;
  struct Move {
    Board off, laid;
  };

  // A change counts once the board has stood still this long: longer than a band's size check
  // after its release, so a band that is too small never makes a gesture of its own.
  static constexpr float kQuietSeconds = 0.15f;

  // Both only while a level is played and no band is being drawn or brought back.
  void Undo();
  // Gestures taken back in this load (a daily result names them).
  int UndoCount() const { return undoCount; }
  void Redo();
  bool CanUndo() const { return !done.empty() && !replaying; }
  bool CanRedo() const { return !undone.empty() && !replaying; }
  // The board in play, each band with its post and colour.
  Board Current();

  void on_start() override;
  void on_update() override;

 private:
  engine::Routine GoTo(Board target);

  std::vector<Move> done, undone;
  int undoCount = 0;
  Board committed;
  bool dirty = false;
  bool replaying = false;
  double lastChange = 0;
};

}  // namespace taut
