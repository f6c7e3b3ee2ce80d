// Scene wiring of the daily puzzle: while the day's board is played it counts the hints and the
// undos, and at the win keeps the day's result and puts the text to share on the win card; the
// Share control shows that text, writes it to the log and hands it to the platform's sharing,
// where there is one (a share sheet or the clipboard), its caption then saying how that went.
#pragma once

#include <string>

#include "bands/BandHistory.h"
#include "core/Hints.h"
#include "core/SceneManagement.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Share.h"
#include "platform/UI.h"
#include "presentation/LevelTimer.h"
#include "puzzle/Date.h"

namespace scenes {

class DailyPlay : public engine::Component {
 public:
  engine::Ref<taut::SceneManagement> sceneManagement;
  engine::Ref<taut::LevelTimer> timer;
  engine::Ref<taut::Hints> hints;
  engine::Ref<taut::BandHistory> history;
  engine::Ref<engine::Text> shareText;
  engine::Ref<engine::Text> shareCaption;  // the Share control's own
  puzzle::Date date;   // the day whose puzzle this load plays
  puzzle::Date today;  // the run's today, which the record keeps a year back from

  void on_start() override;
  void Share();
  const std::string& ShareLine() const { return shareLine; }
  // How the last share went; Unavailable before one, and where the platform cannot share.
  engine::ShareOutcome LastShareOutcome() const { return shareOutcome; }

 private:
  void Won();
  void Shared(engine::ShareOutcome outcome);
  engine::ShareOutcome shareOutcome = engine::ShareOutcome::Unavailable;
  int hintsShown = 0;
  std::string shareLine;
};

}  // namespace scenes
