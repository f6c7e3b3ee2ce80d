// One rubber band: a rectangle stretched between the anchor corner A (a post) and the dragged
// corner D. It draws a 9-point outline that bulges while dragged and sits inside its posts once
// placed, keeps a fill box and four edge boxes for the rest of the game to find, and handles its
// own placement, validation and removal.
#pragma once

#include <optional>
#include <vector>

#include "board/BoardSpace.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Routine.h"

namespace taut {

class Grid;
class GridChecker;

class RubberBand : public engine::Component {
 public:
  engine::Ref<engine::GameObject> A, B, C, D;
  engine::Ref<engine::LineRenderer> Line;
  engine::Ref<engine::BoxCollider> fillCollider;
  engine::Ref<engine::BoxCollider> rubberLine1, rubberLine2, rubberLine3, rubberLine4;
  engine::Ref<engine::GameObject> correctParticle;
  engine::RoutineHandle correctAnimationRoutine;
  std::vector<engine::Vec3> points;
  std::vector<engine::Ref<Grid>> myGrids;
  engine::Ref<GridChecker> LastGridChecker;

  static constexpr float POS_Y = board::kBandHeight;
  static constexpr float COLLIDER_SIZE_PADDING = 0.5f;

  bool IsSettled() const { return isSettled; }
  bool IsCorrectSettled() const { return isCorrectSettled; }
  bool IsDestroyed() const { return isDestroyed; }
  int GetGridCounts() const { return static_cast<int>(myGrids.size()); }
  // The post the dragged corner snaps onto at release (the corner itself is still on its way).
  engine::Vec3 FarCorner() const { return farCorner; }
  // Once let go over a post: the cells the band covers and the post it was drawn from, as the
  // board in play holds them. None before, and none for a band let go with no post in reach.
  const std::optional<puzzle::Rect>& PlacedCells() const { return placedCells; }
  puzzle::Corner AnchorPost() const { return anchorPost; }
  // The band counter value the band takes its colour and drawing order from; left at -1, the
  // counter's value when the band starts. A band brought back by undo keeps its old one.
  int colourOrder = -1;
  float rubberTension = 0;
  float lastTension = 0;
  bool soundPlayed = false;

  // Shape.
  void Init(engine::Vec3 pivotPos);
  void Move(engine::Vec3 cornerPos, engine::Vec3 deltaPos, float time);
  engine::Bounds GetBounds(float sizePadding) const;

  // Placement, validation and removal.
  void SetThisRubberBand();
  void CheckOverlapBoxOnFillCollider();
  void SettledAnimation(bool correctSetled);
  void DestroyMe();
  // A band still being drawn when the level ends goes at once and quietly: it covers nothing, and
  // nothing it had pending may change the board after the win. A settled band is left alone.
  void Abandon();
  // At the win, in its own frame, so that nothing changes the won board afterwards: a band being
  // drawn is abandoned; a band let go whose snap and checks are still due finishes its placement
  // at once (its cells claimed, or gone at once when too small); a band at rest, or already on its
  // way out, is left as it is.
  void ComeToRest();

  void on_start() override;
  void on_press() override;
  const engine::CallTable* call_table() const override;

 private:
  float MAX_DIST() const;
  void UpdateLines();
  void UpdateCollider();
  void CalculateRubberTension();
  engine::Routine ShakePoints(float duration);
  void PlaySound();
  void SetLineColor();
  void CheckMinDistance();
  bool TooSmall() const;
  // Where a move towards `c` leaves the corners: D on it; B and C along their edges, each only
  // when the move has a part across that edge.
  struct CornerGoals {
    engine::Vec3 d;
    std::optional<engine::Vec3> b, c;
  };
  CornerGoals GoalsFor(engine::Vec3 c, engine::Vec3 deltaPos) const;
  void PlaceCorners(const CornerGoals& goals);
  // Gone this frame, with no collapse and nothing left pending.
  void GoAtOnce();
  // The colours of the settled bands that share an edge or a corner post with this one.
  std::vector<engine::MaterialRef> TouchingColours() const;

  bool isSettled = false;
  bool isCorrectSettled = false;
  bool isDestroyed = false;
  // Let go, with its snap and the checks after it still to come.
  bool isPlacing = false;
  engine::Vec3 farCorner{};
  std::optional<puzzle::Rect> placedCells;
  puzzle::Corner anchorPost{};
  engine::Vec3 snapDelta{};  // where D was let go, from the post it snaps onto
};

}  // namespace taut
