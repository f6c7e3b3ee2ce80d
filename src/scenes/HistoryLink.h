// Scene wiring between the band history and its two controls: each looks pressable, and is, only
// while there is a gesture for it to take back or put back.
#pragma once

#include <vector>

#include "bands/BandHistory.h"
#include "platform/Component.h"
#include "platform/UI.h"

namespace scenes {

class HistoryLink : public engine::Component {
 public:
  engine::Ref<taut::BandHistory> history;
  engine::Ref<engine::Button> undoButton, redoButton;
  // How much of its colour a control keeps while it has nothing to do.
  static constexpr float kIdleShare = 0.35f;

  void on_start() override;
  void on_late_update() override;

 private:
  // Each control's graphics with the alpha they were built with.
  struct Shown {
    engine::Ref<engine::Button> button;
    std::vector<std::pair<engine::Ref<engine::Graphic>, float>> graphics;
  };
  std::vector<Shown> shown_;
  void show(Shown& s, bool can);
};

}  // namespace scenes
