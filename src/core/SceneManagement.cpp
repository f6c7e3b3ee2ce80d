// Progression rules, read on every load of the game scene.
#include "core/SceneManagement.h"

#include <string>

#include "core/GameManager.h"
#include "core/Language.h"
#include "core/SceneNames.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "presentation/PopUpManager.h"

namespace taut {

void SceneManagement::SetIsBossLevel(bool on) { progress.SetIsBossLevel(engine().prefs(), on); }
void SceneManagement::setLastBossLevel(int v) { progress.SetLastBossLevel(engine().prefs(), v); }

void SceneManagement::load(engine::Engine& engine) { engine.load_scene(kGameScene); }

void SceneManagement::KeepWin() {
  if (winKept) return;
  winKept = true;
  if (IsSideBoard()) return;
  if (_isBosLevel) progress.AdvanceBossLevel(engine().prefs());
  else progress.AdvanceLevel(engine().prefs());
}

// After a win the counter has moved already; called without one (a scene control may be bound
// to it anywhere) it moves the counter as the win would have.
void SceneManagement::LoadNextScene() {
  KeepWin();
  load(engine());
}

void SceneManagement::RestartScene() { load(engine()); }

void SceneManagement::SkipLevel() {
  if (level || IsSideBoard() || _isBosLevel || BoardPending) return;
  engine::log_info("[game] level " + std::to_string(levelNumber) + " could not be shown; going on to level " +
                   std::to_string(levelNumber + 1));
  progress.AdvanceLevel(engine().prefs());
  load(engine());
}

void SceneManagement::ExitBossLevel() {
  progress.AdvanceLevel(engine().prefs());
  SetIsBossLevel(false);
  load(engine());
}

int SceneManagement::RegularIndexFor(int n, int max_level) {
  if (n > max_level) {
    // Past the last level the numbers wrap and skip level 1: with max_level 10, 11 gives 2, 19
    // gives 10 and 20 gives 2 again.
    int r = n % max_level;
    return r == 0 ? 2 : r + 1;
  }
  return n == 0 ? 1 : n;
}

int SceneManagement::BossIndexFor(int b, int boss_level) {
  // Wraps through every boss level, 1 included: with boss_level 4, 5 gives 2, 7 gives 4 and 8
  // gives 1.
  if (b > boss_level) return (b % boss_level) + 1;
  return b == 0 ? 1 : b;
}

int SceneManagement::NextBossIndex(const Progress& progress, int boss_level) {
  int b = progress.RawBossLevel();
  return b > boss_level ? BossIndexFor(b, boss_level) : progress.BossLevelNumber();
}

int SceneManagement::NextRegularIndex(const Progress& progress, int max_level) {
  int n = progress.RawLevel();
  return n > max_level ? RegularIndexFor(n, max_level) : progress.LevelNumber();
}

bool SceneManagement::IsMadeLevel(const Progress& progress, int n, int max_level) {
  return n > max_level && !progress.replayPack;
}

// Offers fall due at 10, 15, 20 and so on; last_offer stops a reload at the same number from
// offering again.
bool SceneManagement::OfferDue(int n, int last_offer) { return n > 9 && n % 5 == 0 && n != last_offer; }

void SceneManagement::on_create() {
  // Both counts are divisors below; a scene set up with 0 would otherwise divide by zero.
  if (MaxLevel < 1) {
    engine::log_info("[game] MaxLevel " + std::to_string(MaxLevel) + " is below 1; using 1");
    MaxLevel = 1;
  }
  if (BossLevel < 1) {
    engine::log_info("[game] BossLevel " + std::to_string(BossLevel) + " is below 1; using 1");
    BossLevel = 1;
  }
  levelNumber = progress.LevelNumber();
  bossLevelNumber = progress.BossLevelNumber();
  int n = progress.RawLevel();
  if (IsSideBoard()) {
    if (!engine().has_template(SideBoard)) {
      BoardPending = true;
      PendingTemplate = SideBoard;
      engine::log_info("[game] " + SideBoardName + " is still being made");
      return;
    }
    instantiate_level(SideBoard);
    return;
  }
  if (IsBossLevel()) {
    instantiate_level(boss_level_template(NextBossIndex(progress, BossLevel)));
    if (auto* p = bossLevelPanel.get()) p->set_active(true);
    if (auto* o = bossLevelObjects.get()) o->set_active(true);
    for (auto& off : deavtiveObjcetsInBossLevel)
      if (auto* o = off.get()) o->set_active(false);
    _isBosLevel = true;
    SetIsBossLevel(false);
    return;
  }
  // A made board that is not ready yet: nothing is shown, not even the offer, which would be
  // used up by the load that follows once the board is there.
  const bool made = IsMadeLevel(progress, n, MaxLevel);
  if (made && !engine().has_template(generated_level_template(n))) {
    BoardPending = true;
    PendingTemplate = generated_level_template(n);
    engine::log_info("[game] level " + std::to_string(n) + " is still being made");
    return;
  }
  if (OfferDue(n, lastBossLevel())) {
    setLastBossLevel(n);
    if (PopUpManager* popup = bossLevelPopup.get()) {
      engine::log_info("[game] boss level offered at level " + std::to_string(n));
      // The offer is made over the board: a level that opens on the title menu makes it when play
      // starts, so an answer either way leaves the player on the board.
      GameManager* gm = GameManager::Instance();
      if (gm && !gm->PlayModeInStart)
        gm->OnGameStart.add(*popup, [popup] { popup->start_routine(popup->ShowBossLevelPopUp()); }, "ShowBossOffer");
      else
        popup->start_routine(popup->ShowBossLevelPopUp());
      popup->OnPlayButtonClicked.add(*this, [this] {
        SetIsBossLevel(true);
        load(engine());
      }, "OpenBossLevel");
    }
  }
  if (made) instantiate_level(generated_level_template(n));
  else instantiate_level(level_template(NextRegularIndex(progress, MaxLevel)));
}

void SceneManagement::on_start() {
  if (GameManager* gm = GameManager::Instance()) gm->OnGameWin.add(*this, [this] { KeepWin(); }, "KeepWin");
}

// A level that cannot be shown is said so on screen, under its own caption: another board in its
// place would be played, and won, as the level it is not.
void SceneManagement::instantiate_level(const std::string& path) {
  engine::Engine& e = engine();
  if (e.has_template(path)) {
    engine::log_info("[game] level template: " + path);
    level = engine::Ref<engine::GameObject>(e.instantiate(path));
  } else {
    engine::log_info("[game] level template \"" + path + "\" is missing (its file is absent or was refused)");
  }
  if (!level) {
    engine::log_info("[game] no level could be loaded from " + path + "; saying so on screen");
    // Said on the empty board, not over the title menu a run opens on.
    const bool boss = IsBossLevel();
    auto say = [this, boss] {
      if (engine::Text* text = levelMessage.get()) {
        text->text = Tr("This level could not be loaded. The log says why.");
        text->game_object().set_active(true);
      }
      if (engine::GameObject* way_on = levelWayOn.get(); way_on && !boss) way_on->set_active(true);
      for (auto& control : playControls)
        if (engine::GameObject* c = control.get()) c->set_active(false);
    };
    GameManager* gm = GameManager::Instance();
    if (gm && gm->GameStatus == GameStatus::Null) gm->OnGameStart.add(*this, say, "SayLevelMissing");
    else say();
  }
}

}  // namespace taut
