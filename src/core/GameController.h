// Level set-up on game start, the band counter, the checks scheduled after every band change,
// the win check that asks every numbered cell for its verdict, and the bands brought to rest at the win.
#pragma once

#include <vector>

#include "board/GridSize.h"
#include "core/Manager.h"
#include "platform/Signal.h"
#include "puzzle/Play.h"

namespace taut {

class GridChecker;
class LevelProperties;
class RubberBand;

class GameController : public Manager<GameController> {
 public:
  engine::Signal<> OnCheckPoles;
  // Raised as a band settles or starts its removal: whatever was worked out from the board is stale.
  engine::Signal<> OnBandsChanged;
  int GetCurrentOrderInLayer = 0;
  std::vector<engine::Ref<GridChecker>> gridCheckers;
  std::vector<engine::Ref<engine::GameObject>> GridTemplates;
  engine::Ref<LevelProperties> currentLevel;

  float GetMaxRubberBandDistance() const;
  void CreatedRubberBand();
  void SettledRubberBand();
  void DeletedRubberBand();
  // The same, told by the band itself, which also lays it on the board in play or lifts it off.
  void SettledRubberBand(const RubberBand& band);
  void DeletedRubberBand(const RubberBand& band);

  // The board in play: the level and the bands lying on it, laid as a band settles and lifted as
  // one goes. A band dragged over others pushes them off on the scene; one that settles over a
  // band the drag missed pushes it off here, so the two always hold the same bands.
  const puzzle::Play& BoardInPlay() const { return play; }
  // The band on the scene that lies over `cells` as the board in play holds it, or none.
  RubberBand* BandOver(const puzzle::Rect& cells);

  // Per-size values: camera size (negative: leave the camera) and band reach, the puzzle
  // model's (0 for a size outside the enumeration).
  static float CameraSizeFor(GridSize size);
  static float MaxDistanceFor(GridSize size);

  const engine::CallTable* call_table() const override;

 protected:
  void on_create() override;

 private:
  void LevelSetUp();
  void BandsComeToRest();
  void ScheduleBandChecks();
  void CheckPoles();
  void CheckWinStatus();

  puzzle::Play play;
};

}  // namespace taut
