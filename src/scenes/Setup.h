// The editor side of the game: registers the start scene, the game scene and every template (the
// level files, the band, the pooled sound source) with an engine. Their names: core/SceneNames.h.
#pragma once

#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "puzzle/Date.h"
#include "puzzle/LevelFile.h"
#include "puzzle/LevelNames.h"

namespace scenes {

struct Options {
  std::string asset_dir = TAUT_DEFAULT_ASSET_DIR;
  // Which levels ship is decided by the files; these override the counts the scene is given.
  int max_level_override = 0;
  int boss_level_override = 0;
  // The system's languages, most wanted first; the game speaks the first it has (or the one the
  // player chose). None: English.
  std::vector<std::string> languages;
  // The system asks for less motion (the page's prefers-reduced-motion); the player's setting
  // decides over it.
  bool reduced_motion = false;
  // The day the daily puzzle is of; none: the machine's local date.
  std::optional<puzzle::Date> today;
  // A board given by its code, played first (taut --board); the code must have been read.
  std::string board_code;
  std::optional<puzzle::Level> board;
  // Levels made on demand are made over frames on the main thread, as where there are no threads.
  bool make_over_frames = false;
  // Seconds on a steady clock, for the budget of a frame that makes a level (LevelMaker::set_clock).
  std::function<double()> work_clock;
};

struct Registration {
  int max_level = 0;   // regular templates found, contiguous from 1
  int boss_level = 0;  // boss templates found, contiguous from 1
  int rejected = 0;    // level files the loader refused
  // Why the asset folder cannot be played from (it is missing, a file, or the level folder
  // itself), naming the folder expected; empty when it can. Nothing is registered then.
  std::string asset_problem;
  // A missing number in a series ("Level10 is missing, so Level11 to Level40 are never played").
  std::vector<std::string> gaps;
};

// The content that takes time to make, made ahead: every level file read and proven finishable,
// and the sounds synthesised. Started before the window opens, on a thread of its own where there
// are threads, it is ready about when the window is. It touches no engine, and says nothing in
// the log: registration does, in the order it always has.
struct Preparation {
  struct Content {
    std::string asset_problem;  // as in Registration
    puzzle::LevelSeries regular, boss;
  };
  std::future<Content> content;
};
Preparation prepare(const Options& options = {});

// Registers what `preparation` made, which must come from prepare() with the same options.
Registration register_all(engine::Engine& engine, const Options& options, Preparation preparation);
// Prepares and registers in one.
Registration register_all(engine::Engine& engine, const Options& options = {});

}  // namespace scenes
