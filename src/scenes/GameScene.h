// Builders of the two scenes.
#pragma once

#include "platform/Scene.h"

namespace scenes {

struct GameSceneConfig {
  int max_level = 5;
  int boss_level = 5;
};

void build_start_scene(engine::Scene& scene);
void build_game_scene(engine::Scene& scene, const GameSceneConfig& config);

}  // namespace scenes
