// The clock runs in game time, so a replayed run times the same.
#include "presentation/LevelTimer.h"

#include <cmath>
#include <cstdio>

#include "core/GameManager.h"
#include "core/Language.h"
#include "core/SceneManagement.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace taut {

std::string LevelTimer::Format(double seconds) {
  const long whole = std::lround(std::floor(std::max(0.0, seconds)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld:%02ld", whole / 60, whole % 60);
  return buf;
}

bool LevelTimer::Paused() const {
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->IsPlaying() || finished) return true;
  for (const auto& p : pausedBy)
    if (const engine::GameObject* o = p.get(); o && o->active_in_hierarchy()) return true;
  return false;
}

void LevelTimer::on_start() {
  if (GameManager* gm = GameManager::Instance()) gm->OnGameWin.add(*this, [this] { Finish(); }, "Finish");
  lastTime = engine().time() - engine().delta_time();
}

void LevelTimer::on_update() {
  const double now = engine().time();
  const double frame = engine().delta_time();
  // Above the clock's rounding: an ordinary frame's time is its delta alone.
  const double stood = now - lastTime - frame;
  if (!pausedAtEnd && stood > 1e-6) elapsed += stood;
  if (!Paused()) elapsed += frame;
  lastTime = now;
}

void LevelTimer::on_late_update() { pausedAtEnd = Paused(); }

void LevelTimer::Finish() {
  if (finished) return;
  finished = true;
  auto* sm = scene().find_object_of_type<SceneManagement>();
  if (!sm) return;
  // A board outside the progression keeps no best time of a level (the daily keeps its own), but a
  // level played again is that level.
  if (sm->IsSideBoard() && !sm->IsReplay()) {
    if (engine::Text* t = winText.get()) t->text = TrFormat("Time %s", {Format(elapsed)});
    return;
  }
  const bool boss = sm->IsReplay() ? sm->ReplayBoss : sm->_isBosLevel;
  const int level = sm->IsReplay() ? sm->ReplayLevel : boss ? sm->BossLevelNumber() : sm->LevelNumber();
  const int ms = static_cast<int>(std::min(elapsed * 1000.0, 2.0e9));
  const int best = sm->progress.BestTime(boss, level);
  const bool record = best <= 0 || ms < best;
  if (record) sm->progress.KeepBestTime(engine().prefs(), boss, level, ms);
  if (sm->IsReplay())
    engine::log_info(std::string("[game] ") + (boss ? "boss level " : "level ") + std::to_string(level) + " played again in " +
                     std::to_string(ms) + " ms" + (record ? ", a new best" : ""));
  if (engine::Text* t = winText.get())
    t->text = record ? TrFormat("Time %s  New best!", {Format(elapsed)})
                     : TrFormat("Time %1$s  Best %2$s", {Format(elapsed), Format(best / 1000.0)});
}

}  // namespace taut
