// Scene wiring between level progression and the level maker: asks for the next made level as
// soon as a level starts, so it is ready when the player is; and in a load whose board is not
// there yet, waits for it frame by frame and loads the scene again once it is. Only a wait that
// goes on past a glance shows the "making a new board" ring; the board and its play controls are
// out of reach for all of it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/SceneManagement.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "scenes/LevelMaker.h"

namespace scenes {

class BoardMaker : public engine::Component {
 public:
  // Seconds of waiting before the ring shows.
  static constexpr double kRingDelay = 0.15;

  std::shared_ptr<LevelMaker> maker;
  engine::Ref<taut::SceneManagement> sceneManagement;
  engine::Ref<engine::GameObject> waiting;  // up for the whole wait, the ring on it
  engine::Ref<engine::GameObject> ring;
  engine::Ref<engine::GameObject> spinner;
  // Trials of the level made over frames judged in this frame (LevelMaker::work).
  std::uint64_t lastWork = 0;

  void on_create() override;
  void on_start() override;
  void on_update() override;

 private:
  double waited_ = 0;
};

}  // namespace scenes
