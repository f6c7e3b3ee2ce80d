// Time on a level: counted while the level is played and none of the screens that cover the board
// (the menu, the boss offer) is up, shown with the level's best time on the win card. Best times are kept
// in the saved progress in milliseconds, for the level in play.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/UI.h"

namespace taut {

class LevelTimer : public engine::Component {
 public:
  // What covers the board: while any of these is up the clock stands still.
  std::vector<engine::Ref<engine::GameObject>> pausedBy;
  engine::Ref<engine::Text> winText;

  double Elapsed() const { return elapsed; }
  bool Paused() const;
  static std::string Format(double seconds);  // "1:05"

  void on_start() override;
  void on_update() override;
  void on_late_update() override;

 private:
  void Finish();
  double elapsed = 0;
  bool finished = false;
  // A still board runs no frames: the engine's clock moves on between them, and that time counts
  // as the board stood at the end of the last frame.
  double lastTime = 0;
  bool pausedAtEnd = true;
};

}  // namespace taut
