// Undo and redo of whole gestures. A gesture is what one press did to the bands lying on the
// board: a placement with the bands it pushed off, or a tap that took one away. The history
// watches the board settle after each change and keeps the board as it was and as it became;
// going back or forth replays the difference through the same steps the pointer uses.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace taut {

class RubberBand;

class BandHistory : public engine::Component {
 public:
  // One band lying on the board: the post it was drawn from, the post it snapped to, its colour.
  struct Band {
    engine::Vec3 anchor{}, far{};
    int colourOrder = 0;
    // The same band is the same two posts; its colour goes with it.
    bool operator==(const Band& o) const { return anchor == o.anchor && far == o.far; }
  };
  using Board = std::vector<Band>;
  struct Gesture {
    Board before, after;
  };

  // A change counts once the board has stood still this long: longer than a band's size check
  // after its release, so a band that is too small never makes a gesture of its own.
  static constexpr float kQuietSeconds = 0.15f;

  // Both only while a level is played and no band is being drawn or brought back.
  void Undo();
  void Redo();
  bool CanUndo() const { return !done.empty() && !replaying; }
  bool CanRedo() const { return !undone.empty() && !replaying; }
  Board Current();

  void on_start() override;
  void on_update() override;

 private:
  engine::Routine GoTo(Board target);

  std::vector<Gesture> done, undone;
  Board committed;
  bool dirty = false;
  bool replaying = false;
  double lastChange = 0;
};

}  // namespace taut
