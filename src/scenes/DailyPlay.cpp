/*
 * Turns the win of a daily board into a kept result and one line of text to share. Hints are
 * counted from start-up on, and the win event gathers time, hints and undos, stores them and fills
 * shareLine. That string is also the state the rest depends on: while it is empty, Share does
 * nothing, and once it is filled, a further win is ignored. The platform's answer comes back
 * through Shared.
 */
#include "scenes/DailyPlay.h"

#include "core/Daily.h"
#include "core/GameManager.h"
#include "platform/Engine.h"
#include "core/Language.h"
#include "platform/Log.h"
#include "platform/Share.h"

namespace scenes {

void DailyPlay::on_start() {
  if (taut::Hints* h = hints.get()) h->OnHintShown.add(*this, [this] { ++hintsShown; }, "CountHint");
  if (taut::GameManager* gm = taut::GameManager::Instance()) gm->OnGameWin.add(*this, [this] { Won(); }, "KeepDaily");
}

void DailyPlay::Won() {
  taut::SceneManagement* sm = sceneManagement.get();
  // A filled shareLine means the result is already kept, so a repeated win event cannot store it
  // again with later counts.
  if (!sm || !shareLine.empty()) return;
  taut::DailyResult result;
  // Whole seconds only: 83.9 is kept as 83, and a missing timer gives 0.
  result.seconds = timer ? int(timer->Elapsed()) : 0;
  result.hints = hintsShown;
  result.undos = history ? history->UndoCount() : 0;
  // Kept before the log line below works out the streak from the same progress.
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
  // Where the platform can share, it does; the control then says how it went. The answer may come
  // after the card is gone.
  engine::Ref<DailyPlay> self(this);
  engine().sharing().share_text(shareLine, [self](engine::ShareOutcome outcome) {
    if (DailyPlay* play = self.get()) play->Shared(outcome);
  });
}

void DailyPlay::Shared(engine::ShareOutcome outcome) {
  shareOutcome = outcome;
  if (outcome == engine::ShareOutcome::Unavailable) return;  // the text on the card is the share
  engine::log_info(std::string("[game] share: ") + engine::share_outcome_name(outcome));
  // Any outcome not named here puts the caption back to "Share", replacing the word an earlier try
  // left.
  const char* word = outcome == engine::ShareOutcome::Copied   ? "Copied"
                     : outcome == engine::ShareOutcome::Shared ? "Shared"
                     : outcome == engine::ShareOutcome::Failed ? "Could not share"
                                                               : "Share";
  if (engine::Text* t = shareCaption.get()) t->text = taut::Tr(word);
}

}  // namespace scenes
