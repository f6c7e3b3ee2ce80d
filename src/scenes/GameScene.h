// Builders of the two scenes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Scene.h"
#include "puzzle/Date.h"
#include "puzzle/Level.h"
#include "scenes/LevelMaker.h"

namespace scenes {

// What one run of the program remembers between loads of the game scene (and nothing keeps
// afterwards).
struct RunState {
  bool menu_shown = false;  // the title menu greets the player once, at launch
  // A board outside the progression that the loads play until the player goes back to the
  // levels (empty: the regular game), as a template, and what it is called; the daily's date
  // when it is the daily puzzle.
  std::string side_board;
  std::string side_board_name;
  std::optional<puzzle::Date> daily;
  // A level passed, played again from the level select (0: none), and whether it is a boss level.
  int replay_level = 0;
  bool replay_boss = false;
  bool open_select = false;  // the next load opens on the title menu's level select
};

struct GameSceneConfig {
  int max_level = 5;
  int boss_level = 5;
  // The first level, for the first-run walkthrough's drag hint; none: no walkthrough.
  std::optional<puzzle::Level> first_level;
  // The board size of each level, index 0 for level 1 (none for a refused file, which shows no
  // board); the boss offer says what it offers.
  std::vector<std::optional<puzzle::GridSize>> regular_sizes, boss_sizes;
  // The board code of each level, the same way round (empty for a refused file); the level
  // select shows them.
  std::vector<std::string> regular_codes, boss_codes;
  // Shared by every load of the game scene made from this config; each registration makes its own.
  std::shared_ptr<RunState> run = std::make_shared<RunState>();
  // The system's languages, most wanted first (platform/Locale.h); none: English, unless the
  // player chose another.
  std::vector<std::string> languages;
  // The system asks for less motion; the player's setting decides over it (Progress::ReducedMotion).
  bool reduced_motion = false;
  // The levels past the pack, made ahead (see LevelMaker.h); none: those loads wait forever.
  std::shared_ptr<LevelMaker> maker;
  // The player's today, whose daily puzzle the menu and the win card open.
  puzzle::Date today;
};

void build_start_scene(engine::Scene& scene);
void build_game_scene(engine::Scene& scene, const GameSceneConfig& config);

}  // namespace scenes
