// Keys are read once a frame; a band in hand follows the cursor as it would follow the pointer.
#include "bands/KeyboardPlay.h"

#include "bands/BandHistory.h"
#include "bands/InputController.h"
#include "bands/ItemManager.h"
#include "bands/RubberBand.h"
#include "board/BoardSpace.h"
#include "board/LevelProperties.h"
#include "core/GameManager.h"
#include "core/Hints.h"
#include "core/SceneManagement.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/UI.h"

namespace taut {

namespace {
const puzzle::Level* level_of(engine::Scene& scene) {
  auto* p = scene.find_object_of_type<LevelProperties>();
  return p ? &p->level : nullptr;
}
}  // namespace

void KeyboardPlay::on_update() {
  engine::Input& in = engine().input();
  if (in.key_down('\r') && PressEnter()) return;
  if (!InputController::BoardTakesInput(scene())) return;
  if (in.key_down(engine::key::Left)) MoveCursor(-1, 0);
  if (in.key_down(engine::key::Right)) MoveCursor(1, 0);
  if (in.key_down(engine::key::Up)) MoveCursor(0, -1);
  if (in.key_down(engine::key::Down)) MoveCursor(0, 1);
  if (in.key_down(' ')) SpaceBar();
  if (in.key_down('H'))
    if (Hints* h = hints.get()) h->ShowHint();
  if (in.key_down('Z') || in.key_down(engine::key::Ctrl | 'Z'))
    if (BandHistory* h = history.get()) h->Undo();
  if (in.key_down(engine::key::Ctrl | engine::key::Shift | 'Z'))
    if (BandHistory* h = history.get()) h->Redo();
  if (in.key_down('R'))
    if (SceneManagement* sm = sceneManagement.get()) sm->RestartScene();
}

bool KeyboardPlay::PressEnter() {
  for (auto& ref : enterButtons)
    // A card's button under another card waits, as it does for a finger.
    if (engine::Button* b = ref.get(); b && b->interactable && engine::in_reach(scene(), *b)) {
      b->click();
      return true;
    }
  return false;
}

void KeyboardPlay::MoveCursor(int di, int dj) {
  const puzzle::Level* level = level_of(scene());
  if (!level) return;
  if (!placed) {
    // The first key only shows the cursor, on the first post in reading order.
    placed = true;
    for (int j = 0, found = 0; j <= level->height() && !found; ++j)
      for (int i = 0; i <= level->width() && !found; ++i)
        if (level->has_post(i, j)) ci = i, cj = j, found = 1;
    ShowCursor();
    return;
  }
  if (di == 0 && dj == 0) return;
  // Step over corners without a post to the next one that has one, or stay put at the edge.
  for (int i = ci + di, j = cj + dj; i >= 0 && j >= 0 && i <= level->width() && j <= level->height(); i += di, j += dj)
    if (level->has_post(i, j)) {
      const engine::Vec3 from = board::post_position(ci, cj, board::kBandHeight);
      ci = i, cj = j;
      ShowCursor();
      if (RubberBand* b = band.get()) {
        const engine::Vec3 to = board::post_position(ci, cj, board::kBandHeight);
        engine::Vec3 step = to - from;
        b->Move(to, step / step.length(), 0);
      }
      return;
    }
}

void KeyboardPlay::SpaceBar() {
  if (!placed) {
    MoveCursor(0, 0);
    return;
  }
  if (RubberBand* b = band.get()) {
    band.reset();
    b->SetThisRubberBand();  // let go, as a released pointer does
    return;
  }
  ItemManager* items = ItemManager::Instance();
  RubberBand* made = items ? items->CreateRubberBand() : nullptr;
  if (!made) return;
  made->Init(board::post_position(ci, cj));
  band = engine::Ref<RubberBand>(made);
}

void KeyboardPlay::ShowCursor() {
  engine::GameObject* mark = cursorMark.get();
  if (!mark) return;
  mark->transform().set_position(board::post_position(ci, cj, board::kBandHeight));
  mark->set_active(true);
}

}  // namespace taut
