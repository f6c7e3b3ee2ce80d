// Level set-up on game start, the band counter, the checks scheduled after every band change,
// the win check that asks every numbered cell for its verdict, and the bands brought to rest at the win.
#pragma once

#include <vector>

#include "board/GridSize.h"
#include "core/Manager.h"
#include "platform/Signal.h"

namespace taut {

class GridChecker;
class LevelProperties;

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
};

}  // namespace taut
