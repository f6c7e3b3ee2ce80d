// Board set-up, band bookkeeping and the win check; at the win every band comes to rest.
#include "core/GameController.h"

#include "bands/RubberBand.h"
#include "board/GridChecker.h"
#include "board/LevelProperties.h"
#include "core/GameManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "presentation/AudioManager.h"

namespace taut {

const engine::CallTable* GameController::call_table() const {
  static const engine::CallTable table = engine::make_calls<GameController>(
      {{"CheckPoles", &GameController::CheckPoles}, {"CheckWinStatus", &GameController::CheckWinStatus}});
  return &table;
}

float GameController::CameraSizeFor(GridSize size) {
  switch (size) {
    case GridSize::x3_3: return 4.6f;
    case GridSize::x5_5:
    case GridSize::x5_9: return 6.6f;
    case GridSize::x9_9:
    case GridSize::x9_12: return 11.5f;
  }
  return -1;
}

float GameController::MaxDistanceFor(GridSize size) {
  // The reach is the puzzle model's, so the generator plans bands the player can draw; a size
  // outside the enumeration has no board and so no reach.
  for (GridSize known : puzzle::kAllGridSizes)
    if (known == size) return static_cast<float>(puzzle::max_band_distance(size));
  return 0;
}

void GameController::on_create() {
  Manager<GameController>::on_create();
  if (GameManager* gm = GameManager::Instance()) {
    gm->OnGameStart.add(*this, [this] { LevelSetUp(); }, "LevelSetUp");
    gm->OnGameWin.add(*this, [this] { BandsComeToRest(); }, "BandsComeToRest");
  }
}

// The win is decided on the bands at rest; one still being drawn or still snapping would
// otherwise change the won board when its own delayed checks come due.
void GameController::BandsComeToRest() {
  for (RubberBand* band : scene().find_objects_of_type<RubberBand>()) band->ComeToRest();
}

void GameController::LevelSetUp() {
  invoke_repeating("CheckPoles", 0.1f, 0.5f);
  currentLevel = engine::Ref<LevelProperties>(scene().find_object_of_type<LevelProperties>());
  for (auto& t : GridTemplates)
    if (auto* o = t.get()) o->set_active(false);
  if (!currentLevel) return;
  // A second start of the same level keeps the bands that already lie.
  if (play.level() != currentLevel->level) play = puzzle::Play(currentLevel->level);
  auto index = static_cast<std::size_t>(currentLevel->GridSize);
  if (index < GridTemplates.size())
    if (auto* o = GridTemplates[index].get()) o->set_active(true);
  float size = CameraSizeFor(currentLevel->GridSize);
  if (size > 0)
    if (engine::Camera* cam = engine().main_camera()) cam->orthographic_size = size;
}

float GameController::GetMaxRubberBandDistance() const {
  return currentLevel ? MaxDistanceFor(currentLevel->GridSize) : 0.0f;
}

void GameController::CreatedRubberBand() { ++GetCurrentOrderInLayer; }

// A band that settles and a band that starts its removal both change what the posts and the
// numbers see, so both schedule the same two checks.
void GameController::ScheduleBandChecks() {
  invoke("CheckPoles", 0.1f);
  invoke("CheckWinStatus", 0.2f);
  OnBandsChanged.raise();
}

void GameController::SettledRubberBand() { ScheduleBandChecks(); }
void GameController::DeletedRubberBand() { ScheduleBandChecks(); }

// The board in play changes before the checks are scheduled, so whatever hears of the change
// reads the new board.
void GameController::SettledRubberBand(const RubberBand& band) {
  // A band already on its way out (pushed off while still in hand) can still be let go; it lays
  // nothing, as it is gone from the board a moment later.
  if (band.PlacedCells() && !band.IsDestroyed()) {
    // A band still snapping shows the others its box from before the snap, so a band dragged
    // past it in that moment can miss the cells it is snapping onto. Whatever the new band
    // covers goes, as it would had the drag found it; each lifts itself off as it goes.
    for (const puzzle::Rect& off : play.under(*band.PlacedCells()))
      for (RubberBand* other : scene().find_objects_of_type<RubberBand>())
        if (other != &band && other->IsSettled() && !other->IsDestroyed() && other->PlacedCells() == off) {
          other->DestroyMe();
          break;
        }
    play.place(*band.PlacedCells());
  }
  ScheduleBandChecks();
}

void GameController::DeletedRubberBand(const RubberBand& band) {
  if (band.PlacedCells()) play.remove(*band.PlacedCells());
  ScheduleBandChecks();
}

RubberBand* GameController::BandOver(const puzzle::Rect& cells) {
  for (RubberBand* band : scene().find_objects_of_type<RubberBand>())
    if (band->IsSettled() && !band->IsDestroyed() && band->PlacedCells() == cells) return band;
  return nullptr;
}

void GameController::CheckPoles() { OnCheckPoles.raise(); }

void GameController::CheckWinStatus() {
  std::erase_if(gridCheckers, [](const engine::Ref<GridChecker>& c) { return !c; });
  if (gridCheckers.empty())
    for (GridChecker* c : scene().find_objects_of_type<GridChecker>())
      if (c->is_active_and_enabled()) gridCheckers.emplace_back(c);
  bool all = true;
  for (auto& ref : gridCheckers)
    if (GridChecker* c = ref.get()) all = c->RubberIsCorrect() && all;
  if (!all) return;
  if (GameManager* gm = GameManager::Instance()) gm->Win();
  if (AudioManager* audio = AudioManager::Instance()) audio->invoke("PlayWinSound", 0.5f);
}

}  // namespace taut
