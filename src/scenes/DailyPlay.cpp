#include "scenes/DailyPlay.h"

#include "core/Daily.h"
#include "core/GameManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace scenes {

void DailyPlay::on_start() {
  if (taut::Hints* h = hints.get()) h->OnHintShown.add(*this, [this] { ++hintsShown; }, "CountHint");
  if (taut::GameManager* gm = taut::GameManager::Instance()) gm->OnGameWin.add(*this, [this] { Won(); }, "KeepDaily");
}

void DailyPlay::Won() {
  taut::SceneManagement* sm = sceneManagement.get();
  if (!sm || !shareLine.empty()) return;
  taut::DailyResult result;
  result.seconds = timer ? int(timer->Elapsed()) : 0;
  result.hints = hintsShown;
  result.undos = history ? history->UndoCount() : 0;
  sm->progress.KeepDaily(engine().prefs(), date, result, today);
  shareLine = taut::ShareText(date, result);
  engine::log_info("[game] daily " + date.text() + " solved in " + std::to_string(result.seconds) + " s with " +
                   std::to_string(result.hints) + " hints and " + std::to_string(result.undos) + " undos; streak " +
                   std::to_string(taut::DailyStreak(sm->progress.dailies, today)));
  if (engine::Text* t = shareText.get()) t->text = shareLine;
}

void DailyPlay::Share() {
  if (shareLine.empty()) return;
  if (engine::Text* t = shareText.get()) {
    t->text = shareLine;
    t->game_object().set_active(true);
  }
  engine::log_info("[game] share: " + shareLine);
}

}  // namespace scenes
