// Builders of the two scenes.
#pragma once

#include <optional>

#include "platform/Scene.h"
#include "puzzle/Level.h"

namespace scenes {

struct GameSceneConfig {
  int max_level = 5;
  int boss_level = 5;
  // The first level, for the first-run walkthrough's drag hint; none: no walkthrough.
  std::optional<puzzle::Level> first_level;
};

void build_start_scene(engine::Scene& scene);
void build_game_scene(engine::Scene& scene, const GameSceneConfig& config);

}  // namespace scenes
